#!/usr/bin/env bash
# Two machines on one computer for trying online play by hand: two network
# namespaces, each with its own tap interface on a virtual switch, the two
# switches joined through a wire that adds delay, jitter and loss, and loss
# on UDP by nftables on top. Needs root (namespaces, tap devices).
#
#   net-lab.sh up [DELAY_MS [JITTER_MS [LOSS_PERCENT]]]   (default 50 10 2: about 100 ms round trip)
#   net-lab.sh run A|B COMMAND...     run a command on machine A (10.77.0.1) or B (10.77.0.2)
#   net-lab.sh ping                   the round trip from A to B, as it stands
#   net-lab.sh down                   remove everything `up` made
#
# For example, two windowed games on one X display:
#   scripts/net-lab.sh up 50 10 2
#   DISPLAY=:1 scripts/net-lab.sh run A build/tiltfeather --windowed --host &
#   DISPLAY=:1 scripts/net-lab.sh run B build/tiltfeather --windowed --join 10.77.0.1 &
# The delay is added each way, so the round trip is about twice DELAY_MS.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=${TF_NET_LAB_DIR:-/tmp/tiltfeather-net-lab}
nsA=tflab-a
nsB=tflab-b
addrA=10.77.0.1
addrB=10.77.0.2

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "net-lab.sh: needs root (network namespaces and tap devices)" >&2
    exit 1
  fi
}

number() {  # NAME VALUE: a whole number or the script stops
  if ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "net-lab.sh: $1 must be a whole number, not '$2'" >&2
    exit 2
  fi
}

loss_rules() {  # PERCENT: a table that drops that share of the UDP coming in
  cat <<EOF
table inet tflab {
  chain in {
    type filter hook input priority 0; policy accept;
    meta l4proto udp numgen random mod 100 < $1 drop
  }
}
EOF
}

up() {
  need_root
  local delay=${1:-50} jitter=${2:-10} loss=${3:-2}
  number DELAY_MS "$delay"
  number JITTER_MS "$jitter"
  number LOSS_PERCENT "$loss"
  "$here/setup.sh" --game vde2 nftables iproute2 iputils-ping >/dev/null
  down quiet
  mkdir -p "$state"
  ip netns add "$nsA"
  ip netns add "$nsB"
  for side in A B; do
    local ns dev addr
    if [ $side = A ]; then ns=$nsA dev=tflab-a0 addr=$addrA; else ns=$nsB dev=tflab-b0 addr=$addrB; fi
    ip netns exec "$ns" vde_switch -d -s "$state/switch-$side" -M "$state/mgmt-$side" -t "$dev" \
      -p "$state/switch-$side.pid"
    # the tap appears once the switch is up
    for _ in $(seq 50); do ip netns exec "$ns" ip link show "$dev" >/dev/null 2>&1 && break; sleep 0.1; done
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" ip addr add "$addr/24" brd + dev "$dev"
    ip netns exec "$ns" ip link set "$dev" up
    loss_rules "$loss" | ip netns exec "$ns" nft -f -
  done
  wirefilter -v "$state/switch-A:$state/switch-B" -d "$delay+$jitter" --daemon -p "$state/wire.pid"
  echo "A $addrA and B $addrB: ${delay} ± ${jitter} ms each way, ${loss} % of UDP lost on arrival"
}

down() {
  for f in "$state"/wire.pid "$state"/switch-A.pid "$state"/switch-B.pid; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
  ip netns del "$nsA" 2>/dev/null || true
  ip netns del "$nsB" 2>/dev/null || true
  rm -rf "$state"
  [ "${1:-}" = quiet ] || echo "net lab removed"
}

case "${1:-}" in
  up) shift; up "$@" ;;
  down) need_root; down ;;
  run)
    need_root
    side=${2:-}
    shift 2 || true
    case "$side" in
      A) exec ip netns exec "$nsA" "$@" ;;
      B) exec ip netns exec "$nsB" "$@" ;;
      *) echo "net-lab.sh: run A|B COMMAND..." >&2; exit 2 ;;
    esac ;;
  ping) need_root; ip netns exec "$nsA" ping -c 20 -i 0.2 "$addrB" | tail -2 ;;
  *) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
