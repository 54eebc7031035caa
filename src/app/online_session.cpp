/*
 * Runs an online session from the first connection to the end of the match, for the host and for a
 * machine that joins. Poll is called once per turn of the run's loop: it advances the clock, takes
 * what the screens asked for, reads the link's events, and then does the timed work of the role in
 * HostPoll or JoinPoll. The host owns the seats and sends them out as a Lobby, while a joining
 * machine sends Picks and shows what comes back. Start turns both into a running OnlineMatch,
 * which BeforeFrame and AfterFrame drive. Many steps can end the session and destroy the link, so
 * callers look at `link` again after them.
 */
#include "app/online_session.h"

#include <algorithm>
#include <random>

#include "app/online_door.h"
#include "app/online_lobby.h"
#include "app/peer_link.h"
#include "core/runtime.h"
#include "core/session_wire.h"

namespace {
// The run's loop polls 60 times a second, waiting or not: the session's clock.
constexpr long kQuietPolls = 120;      // a machine silent this long (2 s) is leaving
constexpr long kKeepAlivePolls = 30;   // the last Lobby or Pick again after half a second of nothing
// Three waits share this limit: a join looking for its host, a machine trying to come back, and on
// the host a connection that has not been let in.
constexpr long kWelcomePolls = 600;    // a host that has not answered in 10 s is not there
constexpr long kConnectAgainPolls = 15;  // a quarter of a second between attempts to reach a host
constexpr long kRefusedDropPolls = 30;  // a refused machine's link closes once its refusal had time to go

// Keeps the characters from space to '~' and stops adding at `limit`. Callers also use it as a
// test: a text that comes back unchanged is plain and short enough to travel.
std::string Printable(const std::string& s, size_t limit) {
    std::string out;
    for (char c : s)
        if (c >= 0x20 && c < 0x7f && out.size() < limit) out += c;
    return out;
}

// Zero stands for "no token" in a Hello, so a draw of zero is thrown away and drawn again.
uint64_t NewToken() {
    std::random_device rd;
    uint64_t t = 0;
    while (t == 0) t = (uint64_t(rd()) << 32) ^ uint64_t(rd());
    return t;
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

// The host uses `machines`, `lobby` and `rate`; a joining machine uses the fields from `hostLink`
// on. `match` is built on `peers` and `peers` on `link`, so they are torn down in that order.
struct OnlineSession::Impl {
    NetFactory& net;
    Config cfg;
    std::unique_ptr<NetLink> link;
    std::unique_ptr<PeerLink> peers;
    std::unique_ptr<OnlineMatch> match;
    std::unique_ptr<LanSearch> search;
    // Counts calls of Poll. Each time kept below (`heard`, `dropAt`, `connectAt` and the like) is
    // a value of this clock, and those that may be unset use -1.
    long tick = 0;
    NetEvent ev;
    // Scratch space for encoding, overwritten by each message sent.
    std::vector<uint8_t> bytes;
    int localPlayers = 1;
    std::string stoppedBy;               // the desync's line
    std::vector<std::string> lastLines;  // the confirmed lines of a match that ended, not yet taken

    // Hosting: the machines connected, welcomed or not yet.
    struct Machine {
        // The link's own number for the connection, which changes when the machine comes back;
        // `peer` stays the same through the match.
        int linkId = 0;
        int peer = PeerLink::kNone;  // its number once welcomed
        // Given out with the Welcome; a Hello that carries it during the match gets the old number
        // and seats back.
        uint64_t token = 0;
        std::string name;
        uint16_t unlocked = 1;
        long heard = 0, connected = 0;
        long dropAt = -1;            // refused: its link closes at this poll
        bool gone = false;           // left mid-match: its knights are the bot's
    };
    // An entry that is `gone` but still has its peer number is kept during a match, so its number
    // stays taken and its token can still be found.
    std::vector<Machine> machines;
    LobbySeats lobby;
    Start started;  // the match's start, for a machine that comes back
    // Set by whatever alters the seats or refuses a pick; HostPoll then sends the Lobby in the
    // same poll instead of waiting for the half second to pass.
    bool lobbyChanged = false;
    long lobbySentAt = 0;
    JoinRate rate;
    std::string password;

    // Joining.
    int hostLink = PeerLink::kNone;
    // Until the host's Welcome is in, JoinEvent ignores Lobby, Start and match messages.
    bool welcomed = false;
    // `joinAsked` is set when the join or the return begins and not at each attempt, so all the
    // attempts share one time limit.
    long heardHost = 0, joinAsked = 0;
    long helloAgainAt = -1;  // the host said too soon: the Hello goes again then
    std::string joinHost;
    uint16_t joinPort = 0;
    long connectAt = -1;  // an attempt to connect failed: the next one then
    bool returning = false;  // asking to come back into the match with the token
    uint64_t token = 0;
    // The last Pick sent for each local player, from index 0; JoinPoll sends again only what
    // differs from it.
    std::array<Pick, kMaxPlayers> sentPick{};
    int seatsHere = 0;  // this machine's seats in the host's last Lobby
    long pickSentAt = 0;

    Impl(NetFactory& n, const Config& c) : net(n), cfg(c) {
        cfg.name = Printable(cfg.name, kMaxNameBytes);
        if (cfg.name.empty()) cfg.name = "player";
    }

    // --- sending
    void SendTo(int peer, const SessionMessage& m) {
        // A message that can't be encoded is dropped without a word, so anything that might be too
        // long has to be checked earlier, as Host does with the options.
        if (!peers || !EncodeSessionMessage(m, bytes)) return;
        peers->Send(peer, NetChannel::Control, bytes.data(), bytes.size());
    }
    // Sends by link number, for a machine that has no peer number yet, such as one being refused.
    void SendLink(int linkId, const SessionMessage& m) {
        if (link && EncodeSessionMessage(m, bytes)) link->Send(linkId, NetChannel::Control, bytes.data(), bytes.size());
    }
    void SendAll(const SessionMessage& m) {
        for (const Machine& mc : machines)
            if (mc.peer != PeerLink::kNone && !mc.gone) SendTo(mc.peer, m);
    }

    // --- what the screens see
    void End(Runtime& rt, const std::string& line) {
        // What was queued just before the end, a refusal or a goodbye, has to go out while the
        // link still exists.
        if (link) link->Flush();
        // The match's confirmed lines would be lost with it; TakeConfirmedLines hands them out
        // later from `lastLines`.
        if (match)
            for (std::string& l : match->TakeConfirmedLines()) lastLines.push_back(std::move(l));
        match.reset();
        peers.reset();
        link.reset();
        machines.clear();
        // The phase stays Ended with the reason in `status` until the screens ask for something
        // else.
        rt.online.phase = OnlinePhase::Ended;
        rt.online.status = line;
        rt.Log("online: " + line);
    }

    void ShowSeats(Runtime& rt, const std::vector<WireSeat>& seats) {
        rt.online.seats = {};
        // The list may come from the wire, so it is cut to the size of the array before it is
        // copied.
        rt.online.seatCount = int(std::min(seats.size(), size_t(kMaxPlayers)));
        for (int i = 0; i < rt.online.seatCount; ++i) {
            const WireSeat& s = seats[size_t(i)];
            rt.online.seats[size_t(i)] = OnlineSeat{s.player, s.peer, s.local, s.skin, s.ready, s.bot};
        }
    }

    // The list is built anew each time, so a peer's `leaving` and `connected` flags are carried
    // over from the old entry with the same number. The round trip isn't carried over;
    // ShowRoundTrips fills it in again.
    void ShowPeers(Runtime& rt, const std::vector<std::pair<int, std::string>>& names) {
        std::vector<OnlinePeer> shown;
        for (auto& [peer, name] : names) {
            OnlinePeer p;
            p.peer = peer;
            p.name = name;
            for (const OnlinePeer& old : rt.online.peers)
                if (old.peer == peer) p.leaving = old.leaving, p.connected = old.connected;
            shown.push_back(p);
        }
        std::sort(shown.begin(), shown.end(), [](const OnlinePeer& a, const OnlinePeer& b) { return a.peer < b.peer; });
        rt.online.peers = std::move(shown);
    }

    OnlinePeer* ShownPeer(Runtime& rt, int peer) {
        for (OnlinePeer& p : rt.online.peers)
            if (p.peer == peer) return &p;
        return nullptr;
    }

    // The peer stays on the list, marked, so its name can still be shown while the bot has its
    // seats.
    void MarkLeaving(Runtime& rt, int peer) {
        if (OnlinePeer* p = ShownPeer(rt, peer)) {
            p->leaving = true;
            p->connected = false;
        }
        for (int i = 0; i < rt.online.seatCount; ++i)
            if (rt.online.seats[size_t(i)].peer == peer) rt.online.seats[size_t(i)].bot = true;
    }

    // Peer numbers start at 0 and the shown ones at 1: peer 2 without a name becomes "player 3".
    std::string NameOf(Runtime& rt, int peer) {
        OnlinePeer* p = ShownPeer(rt, peer);
        return p && !p->name.empty() ? p->name : "player " + std::to_string(peer + 1);
    }

    // --- the screens' asks
    void TakeAsks(Runtime& rt) {
        auto& ask = rt.online.ask;
        // The larger of the two wishes wins: with 1 configured and 2 seated on the select screen,
        // 2 play here.
        localPlayers = std::clamp(std::max(cfg.localPlayers, ask.localPlayers), 1, kMaxPlayers);
        // Each ask is cleared before it is acted on, so it runs once. Leaving comes first, so that
        // a new session asked for in the same poll isn't the one that is left.
        if (ask.leave) {
            ask.leave = false;
            Leave(rt, "left the session");
        }
        if (ask.host) {
            ask.host = false;
            Host(rt, ask.port, ask.password.empty() ? cfg.password : ask.password);
        }
        if (!ask.join.empty()) {
            // The address is moved out and the ask then cleared by hand, since a moved-from string
            // need not be empty.
            std::string address = std::move(ask.join);
            ask.join.clear();
            Join(rt, address, ask.password.empty() ? cfg.password : ask.password);
        }
        if (ask.search) {
            ask.search = false;
            std::string error;
            // A search needs no session link. One begun while a session is active leaves the phase
            // alone and only fills the list of hosts found.
            search = net.Search(kDefaultNetPort, error);
            if (!search) rt.online.status = error;
            else if (!rt.online.Active()) rt.online.phase = OnlinePhase::Searching;
        }
        if (ask.stopSearch) {
            ask.stopSearch = false;
            search.reset();
            rt.online.found.clear();
            if (rt.online.phase == OnlinePhase::Searching) rt.online.phase = OnlinePhase::Idle;
        }
    }

    // Puts back what a session leaves behind, before hosting, joining or going idle. The phase,
    // the status and the password are left for the caller to set.
    void Fresh(Runtime& rt, OnlineRole role) {
        match.reset();
        peers.reset();
        link.reset();
        search.reset();
        machines.clear();
        lobby = LobbySeats();
        rate = JoinRate();
        welcomed = false;
        returning = false;
        // Without a token the next Hello is that of a newcomer, not of a machine coming back to an
        // earlier match.
        token = 0;
        helloAgainAt = -1;
        connectAt = -1;
        hostLink = PeerLink::kNone;
        sentPick = {};
        seatsHere = 0;
        rt.online.found.clear();
        rt.online.role = role;
        rt.online.self = 0;
        rt.online.peers.clear();
        rt.online.seats = {};
        rt.online.seatCount = 0;
        rt.online.frame = rt.online.confirmed = 0;
        rt.online.rolledBack = 0;
        rt.online.roundTripMs = 0;
        rt.online.inputDelay = std::clamp(cfg.inputDelay, 0, 8);
    }

    void Host(Runtime& rt, uint16_t port, const std::string& pass) {
        Fresh(rt, OnlineRole::Host);
        rt.online.address = std::to_string(port);
        // The host's setting decides, for the whole session, whether a pause stops everyone.
        rt.online.anyMayPause = cfg.anyMayPause || rt.settings.onlinePauseStopsEveryone;
        // The limits are checked before the port is opened, so a host whose options can't travel
        // fails here and not when its match starts.
        if (cfg.sets.size() > kMaxSets) return End(rt, "cannot host: at most " + std::to_string(kMaxSets) + " --set options travel to the others");
        for (auto& [k, v] : cfg.sets)
            if (k.size() > kMaxSetBytes || v.size() > kMaxSetBytes || Printable(k, kMaxSetBytes) != k ||
                Printable(v, kMaxSetBytes) != v)
                return End(rt, "cannot host: --set " + k + " is longer than the " + std::to_string(kMaxSetBytes) +
                                   " characters that travel to the others");
        // Encodes a Start with the full number of seats as a trial. Options that each fit can
        // still be too long together, and the real Start would then be dropped by SendTo without a
        // sign.
        Start trial;
        trial.seats.resize(kMaxPlayers);
        trial.sets = cfg.sets;
        if (!EncodeSessionMessage(trial, bytes))
            return End(rt, "cannot host: the --set options together are too long to send to the others");
        if (pass.size() > kMaxPasswordBytes || Printable(pass, kMaxPasswordBytes) != pass)
            return End(rt, "cannot host: the password must be at most " + std::to_string(kMaxPasswordBytes) +
                               " plain characters");
        std::string error;
        // One connection for each player but the host, since each machine that joins takes at
        // least one seat.
        link = net.Host(port, kMaxPlayers - 1, error);
        if (!link) return End(rt, error.empty() ? "cannot host on port " + std::to_string(port) : error);
        peers = std::make_unique<PeerLink>(*link);
        password = pass;
        // The host's players are seated first, under peer number 0.
        lobby.Add(0, localPlayers);
        rt.online.phase = OnlinePhase::Connecting;
        rt.online.status = "hosting on port " + std::to_string(port) + ": waiting for players";
        // Makes the first HostPoll announce the session on the network.
        lobbyChanged = true;
        ShowHost(rt);
    }

    void Join(Runtime& rt, const std::string& address, const std::string& pass) {
        Fresh(rt, OnlineRole::Join);
        rt.online.address = address;
        std::string host;
        uint16_t port = 0;
        if (!ParseNetAddress(address, host, port))
            return End(rt, "cannot join '" + address + "': not an address (HOST or HOST:PORT)");
        if (pass.size() > kMaxPasswordBytes || Printable(pass, kMaxPasswordBytes) != pass)
            return End(rt, "cannot join: the password must be at most " + std::to_string(kMaxPasswordBytes) +
                               " plain characters");
        password = pass;
        joinHost = host;
        joinPort = port;
        // The ten seconds count from here, over all the attempts that follow.
        joinAsked = tick;
        Connect(rt);
    }

    // A link to the host: again after an attempt that failed (a lost datagram
    // of the handshake can end one), until the host answers or the time is up.
    void Connect(Runtime& rt) {
        // `peers` refers to the link, so it goes first.
        peers.reset();
        link.reset();
        hostLink = PeerLink::kNone;
        std::string error;
        link = net.Join(joinHost, joinPort, error);
        // With `link` left null and `connectAt` set, Poll calls this again in a quarter of a
        // second. A first join that can't even open a link ends at once instead.
        if (!link && returning) {
            connectAt = tick + kConnectAgainPolls;  // this machine's own network may be what went
            return;
        }
        if (!link) return End(rt, error.empty() ? "cannot join " + rt.online.address : error);
        peers = std::make_unique<PeerLink>(*link);
        rt.online.phase = OnlinePhase::Connecting;
        rt.online.status = "connecting to " + rt.online.address;
    }

    void Leave(Runtime& rt, const std::string& line) {
        if (!link) {
            if (rt.online.phase == OnlinePhase::Ended || rt.online.phase == OnlinePhase::Searching) Idle(rt, line);
            return;
        }
        // The others learn from the Bye at once what they would otherwise find out after two
        // seconds of silence.
        Bye bye;
        bye.reason = rt.online.role == OnlineRole::Host ? "the host left" : "left";
        if (rt.online.role == OnlineRole::Host) SendAll(bye);
        else SendTo(0, bye);
        // Idle destroys the link, so the goodbye must be flushed before it.
        link->Flush();
        Idle(rt, line);
    }

    void Idle(Runtime& rt, const std::string& line) {
        Fresh(rt, OnlineRole::Offline);
        // Those who joined on the select screen leave with the session.
        rt.online.ask.localPlayers = 1;
        rt.online.phase = OnlinePhase::Idle;
        rt.online.status = line;
        rt.online.address.clear();
    }

    // --- hosting
    Machine* MachineOfLink(int linkId) {
        for (Machine& m : machines)
            if (m.linkId == linkId && !m.gone) return &m;
        return nullptr;
    }

    // The lowest number no entry holds: with 1 and 3 taken it gives 2. A machine gone during a
    // match still holds its number, so a newcomer can't be given it.
    int FreePeerNumber() const {
        for (int p = 1; p < kMaxPlayers; ++p)
            if (std::none_of(machines.begin(), machines.end(), [&](const Machine& m) { return m.peer == p; })) return p;
        return PeerLink::kNone;
    }

    // Counts the machines that joined and are still here, without the host; callers add 1 for a
    // total.
    int Welcomed() const {
        return int(std::count_if(machines.begin(), machines.end(),
                                 [](const Machine& m) { return m.peer != PeerLink::kNone && !m.gone; }));
    }

    void ShowHost(Runtime& rt) {
        std::vector<std::pair<int, std::string>> names{{0, cfg.name}};
        for (const Machine& m : machines)
            if (m.peer != PeerLink::kNone) names.push_back({m.peer, m.name});
        ShowPeers(rt, names);
        for (const Machine& m : machines)
            if (m.gone) MarkLeaving(rt, m.peer);
        ShowSeats(rt, lobby.Seats());
    }

    // A machine that is gone loses its name in the list, but its seats remain in `lobby` for the
    // bot during a match.
    Lobby LobbyMessage() const {
        Lobby l;
        l.seats = lobby.Seats();
        l.names.push_back({0, cfg.name});
        for (const Machine& m : machines)
            if (m.peer != PeerLink::kNone && !m.gone) l.names.push_back({m.peer, m.name});
        return l;
    }

    // A machine of this match that comes back with its token (its link had
    // gone quiet or closed): it takes its old number and seats, gets the
    // Start again and, through the match, every frame it missed.
    bool Returning(Runtime& rt, Machine& m, const Hello& h, WireFault fault) {
        if (fault != WireFault::None || h.token == 0 || rt.online.phase != OnlinePhase::Playing || !match) return false;
        auto old = std::find_if(machines.begin(), machines.end(), [&](const Machine& o) {
            return &o != &m && o.token == h.token && o.peer != PeerLink::kNone;
        });
        // The rate is asked last, so only a Hello with a known token and the right password gets
        // that far.
        if (old == machines.end() || h.password != password || !rate.Allow(tick)) return false;
        // Must run while `old` still has its former link number, since MachineGone drops that link
        // and unbinds the peer. It also gives the match its OnPeerGone before the OnPeerBack
        // below.
        if (!old->gone) MachineGone(rt, *old, "came back");  // its old link has not been noticed gone yet
        const int peer = old->peer;
        old->linkId = m.linkId;
        old->gone = false;
        old->heard = tick;
        m.gone = true;  // the new connection's own entry: the old one carries it now
        // Without a number the spare entry is erased by the next HostPoll, while later events of
        // this link find the old entry.
        m.peer = PeerLink::kNone;
        // SendTo goes by peer number, so the number must lead to the new link before the Welcome
        // is sent.
        peers->Bind(peer, old->linkId);
        Welcome w;
        w.peer = peer;
        w.token = old->token;
        w.anyMayPause = cfg.anyMayPause;
        w.inputDelay = rt.online.inputDelay;
        // The order matters to the receiver: it ignores a Start before its Welcome, and has no
        // match to take the missed frames until the Start is in.
        SendTo(peer, w);
        SendTo(peer, started);
        match->OnPeerBack(peer);
        lobby.Back(peer);
        if (OnlinePeer* p = ShownPeer(rt, peer)) p->leaving = false, p->connected = true;
        ShowSeats(rt, lobby.Seats());
        rt.online.status = old->name + " is back";
        rt.Log("online: " + rt.online.status);
        return true;
    }

    void OnHello(Runtime& rt, Machine& m, const Hello& h, WireFault fault) {
        if (Returning(rt, m, h, fault)) return;
        DoorRules rules;
        rules.password = password;
        rules.freeSeats = lobby.FreeSeats();
        // CheckHello needs to know only whether a number is free, so 1 stands for one or more.
        rules.freeMachines = FreePeerNumber() == PeerLink::kNone ? 0 : 1;
        rules.inMatch = rt.online.phase == OnlinePhase::Playing;
        std::optional<Refuse> no = CheckHello(h, fault, rules, rate.Allow(tick));
        if (no) {
            // A refused machine has no peer number, so the answer goes by its link.
            SendLink(m.linkId, *no);
            // Too soon: it may ask again on the same connection; anything else ends it.
            if (no->reason != RefuseReason::TooSoon) m.dropAt = tick + kRefusedDropPolls;
            rt.online.status = HostRefusedLine(*no, h, link->Address(m.linkId));
            rt.Log("online: " + rt.online.status);
            return;
        }
        // A number is given only after the door has let the machine in, so refused ones use up
        // none.
        m.peer = FreePeerNumber();
        m.token = NewToken();
        m.name = h.name.empty() ? "player " + std::to_string(m.peer + 1) : h.name;
        m.unlocked = h.unlocked;
        peers->Bind(m.peer, m.linkId);
        lobby.Add(m.peer, h.localPlayers);
        Welcome w;
        w.peer = m.peer;
        w.token = m.token;
        w.anyMayPause = rt.online.anyMayPause;
        w.inputDelay = rt.online.inputDelay;
        SendTo(m.peer, w);
        // HostPoll follows the events in the same poll, so the Lobby goes out right behind the
        // Welcome.
        lobbyChanged = true;
        rt.online.phase = OnlinePhase::Lobby;
        rt.online.status = m.name + " joined: " + Plural(Welcomed() + 1, "machine", "machines") + " in the session";
        rt.Log("online: " + rt.online.status);
    }

    // Two outcomes for a welcomed machine. In a match it keeps its number and its seats go to the
    // bot, so it can return; before one, its seats and number are freed for others. Entries are
    // only marked here, never erased, because HostPoll calls this while it walks the list.
    void MachineGone(Runtime& rt, Machine& m, const std::string& why) {
        // Not let in yet, so there are no seats, number or match to tidy up.
        if (m.peer == PeerLink::kNone) {
            m.gone = true;
            return;
        }
        const std::string name = m.name;
        const int peer = m.peer;
        if (link) link->Drop(m.linkId);
        peers->Unbind(peer);
        if (rt.online.phase == OnlinePhase::Playing) {
            m.gone = true;
            lobby.ToBot(peer);
            MarkLeaving(rt, peer);
            if (match) match->OnPeerGone(peer);
            rt.online.status = name + " " + why + ": the bot flies their knights";
        } else {
            lobby.Remove(peer);
            m.gone = true;
            m.peer = PeerLink::kNone;
            lobbyChanged = true;
            rt.online.status = name + " " + why;
            // With nobody else left the host is back to waiting for players.
            if (Welcomed() == 0) rt.online.phase = OnlinePhase::Connecting;
        }
        rt.Log("online: " + rt.online.status);
    }

    // Handles the one event in `ev`. Ending the session clears `machines`, so `m` must not be used
    // after CheckStopped.
    void HostEvent(Runtime& rt) {
        if (ev.kind == NetEvent::Kind::Connected) {
            Machine m;
            m.linkId = ev.peer;
            m.heard = m.connected = tick;
            machines.push_back(m);
            return;
        }
        Machine* m = MachineOfLink(ev.peer);
        if (!m) return;
        if (ev.kind == NetEvent::Kind::Disconnected) {
            MachineGone(rt, *m, "left");
            return;
        }
        // Anything received counts as a sign of life, even a message that turns out to be
        // unreadable.
        m->heard = tick;
        if (m->dropAt >= 0) return;  // refused: nothing more is read from it
        if (ev.channel == NetChannel::Input) {
            // The match gets the sender's peer number, which is taken from the link and not from
            // the packet.
            if (match && m->peer != PeerLink::kNone) match->OnInputPacket(m->peer, ev.data.data(), ev.data.size());
            return;
        }
        SessionMessage msg;
        WireFault fault = DecodeSessionMessage(ev.data.data(), ev.data.size(), msg);
        if (m->peer == PeerLink::kNone) {
            // The first thing a machine says is its Hello.
            if (fault == WireFault::None && !std::holds_alternative<Hello>(msg)) fault = WireFault::UnknownKind;
            // When the message is no Hello an empty one stands in, so OnHello can refuse it by its
            // fault like the rest.
            Hello h = std::holds_alternative<Hello>(msg) ? std::get<Hello>(msg) : Hello{};
            OnHello(rt, *m, h, fault);
            return;
        }
        // From a machine already let in, an unreadable message costs only that message; the link
        // stays open.
        if (fault != WireFault::None) {
            rt.Log(std::string("online: a message dropped: ") + WireFaultText(fault));
            return;
        }
        if (auto* p = std::get_if<Pick>(&msg)) {
            // Seats are fixed once the match runs. The Picks that still arrive then are the
            // joining machines' keep-alives, and reading them has already refreshed `heard`.
            if (rt.online.phase != OnlinePhase::Playing) SeatOrPick(m->peer, *p, m->unlocked);
        } else if (std::holds_alternative<Bye>(msg)) {
            MachineGone(rt, *m, "left");
        } else if (IsMatchMessage(msg)) {
            if (match) match->OnMessage(m->peer, msg);
            CheckStopped(rt);
        }
    }

    // A machine's local player joins (a Pick for the one after its last),
    // leaves, or chooses.
    void SeatOrPick(int peer, const Pick& p, uint16_t unlocked) {
        if (p.leave) {
            // Takes away this local player and those after it, so the numbers of a machine's
            // players stay without gaps.
            if (lobby.RemoveLocalsFrom(peer, p.local)) lobbyChanged = true;
            return;
        }
        // Refused when full: the Lobby it hears at once has no free seat.
        if (p.local == lobby.SeatsOf(peer) + 1) {
            // A machine with 1 seat gets another by a Pick for local player 2; a Pick for 3 adds
            // none. The Lobby is sent whether or not there was room, which is how the machine
            // learns the result.
            lobby.AddLocal(peer);
            lobbyChanged = true;
        }
        PickFor(peer, p, unlocked);
    }

    // The host's own local players as its select screen seated them.
    void SeatHostsPlayers(Runtime& rt) {
        // With 1 player here and 2 seats held, seats from local player 2 on are given up; with 2
        // players and 1 seat, the loop below adds one.
        if (lobby.RemoveLocalsFrom(0, localPlayers + 1)) lobbyChanged = true;
        while (lobby.SeatsOf(0) < localPlayers) {
            if (!lobby.AddLocal(0)) {
                NoSeatForAnother(rt, lobby.SeatsOf(0));
                break;
            }
            lobbyChanged = true;
        }
    }

    void NoSeatForAnother(Runtime& rt, int have) {
        // Lowers the wish to what was seated, so the next poll doesn't ask again for the seat that
        // was refused.
        rt.online.ask.localPlayers = have;
        localPlayers = std::clamp(std::max(cfg.localPlayers, have), 1, kMaxPlayers);
        rt.online.status = "the match is full: no seat for another player";
    }

    void PickFor(int peer, const Pick& p, uint16_t unlocked) {
        // The host repeats its own picks each poll, so the seats are compared before and after;
        // otherwise a Lobby would go out 60 times a second with nothing new in it.
        std::vector<WireSeat> before = lobby.Seats();
        // A machine whose choice was refused hears so at once: the select screen as it stays.
        if (lobby.Apply(peer, p, unlocked) != LobbySeats::PickOutcome::Chosen && peer != 0) lobbyChanged = true;
        if (lobby.Seats() != before) lobbyChanged = true;
    }

    // Runs after the events of a poll: closes links whose time is up, then either keeps a running
    // match's links alive or brings the lobby up to date and starts the match when it is asked
    // for.
    void HostPoll(Runtime& rt) {
        for (Machine& m : machines) {
            if (m.gone) continue;
            // A refused machine has waited out its half second, so its refusal has had time to
            // leave.
            if (m.dropAt >= 0 && tick >= m.dropAt) {
                link->Drop(m.linkId);
                m.gone = true;
            } else if (m.peer != PeerLink::kNone && tick - m.heard >= kQuietPolls) {
                MachineGone(rt, m, "stopped answering");
            } else if (m.peer == PeerLink::kNone && m.dropAt < 0 && tick - m.connected >= kWelcomePolls) {
                link->Drop(m.linkId);  // connected and never let in: its seat of the link is freed
                m.gone = true;
            }
        }
        // Erased after the loop, which would otherwise walk a list that shifts beneath it. Entries
        // that still have a number stay, for machines that may come back.
        std::erase_if(machines, [](const Machine& m) { return m.gone && m.peer == PeerLink::kNone; });
        if (rt.online.phase == OnlinePhase::Playing) {
            if (tick - lobbySentAt >= kKeepAlivePolls) SendKeepAlive();
            return;
        }
        // Seats come before picks, because a pick needs its player to be seated.
        SeatHostsPlayers(rt);
        const uint16_t mine = UnlockedBits(rt.g.skinunlocked);
        for (int local = 1; local <= std::min(localPlayers, kMaxPlayers); ++local) {
            Pick p;
            p.local = local;
            p.skin = rt.online.ask.pick[size_t(local - 1)];
            p.ready = rt.online.ask.ready[size_t(local - 1)];
            PickFor(0, p, mine);
        }
        // The search's answer carries only the name, free seats and whether a password is needed,
        // so it is renewed on a change and not with each keep-alive.
        if (lobbyChanged) link->Announce(cfg.name, lobby.FreeSeats(), !password.empty());
        if (lobbyChanged || tick - lobbySentAt >= kKeepAlivePolls) {
            SendAll(LobbyMessage());
            lobbySentAt = tick;
            lobbyChanged = false;
        }
        ShowHost(rt);
        // At least two machines are needed even if fewer are configured: `startMachines` 0 or 1
        // counts as 2, the host and one other.
        const bool botWants = cfg.botStarts && Welcomed() + 1 >= std::max(cfg.startMachines, 2);
        if (rt.online.ask.start || botWants) {
            if (Welcomed() > 0 && lobby.AllReady()) StartMatch(rt);
            else if (rt.online.ask.start) rt.online.status = "every knight must choose before the joust";
        }
        // Cleared whether or not the match started, so a start asked for too early has to be asked
        // for again.
        rt.online.ask.start = false;
    }

    void SendKeepAlive() {
        // The match's inputs keep the link busy; this is for a machine that waits.
        SendAll(LobbyMessage());
        lobbySentAt = tick;
    }

    void StartMatch(Runtime& rt) {
        Start s;
        s.seed = cfg.seed;
        s.inputDelay = rt.online.inputDelay;
        s.seats = lobby.Seats();
        s.sets = cfg.sets;
        // Kept as it was sent, so a machine that comes back builds its world from the same seed,
        // seats and options.
        started = s;
        SendAll(s);
        // No free seats are announced from here on, as the match takes no newcomers.
        link->Announce(cfg.name, 0, !password.empty());
        // Sent before Begin builds the host's own world, so the others don't wait for that.
        link->Flush();
        rt.online.status = "the joust begins";
        Begin(rt, s);
    }

    // Both roles come through here with the same Start, the host from StartMatch and the others
    // from JoinEvent. Only a machine coming back passes `rejoining`.
    void Begin(Runtime& rt, const Start& s, bool rejoining = false) {
        OnlineMatch::Config mc;
        mc.self = rt.online.self;
        mc.start = s;
        // On a joining machine the value comes from the wire, so it is held to 0 .. 8 here too.
        mc.inputDelay = std::clamp(s.inputDelay, 0, 8);
        mc.traceLines = cfg.traceLines;
        mc.keepFinalFrames = cfg.keepFinalFrames;
        mc.localDevices = cfg.localDevices;
        // Those who joined on the select screen fly by the devices they joined with.
        for (int local = 2; local <= std::min(rt.online.ask.localPlayers, kMaxPlayers); ++local)
            mc.localDevices[size_t(local - 1)] = rt.online.ask.devices[size_t(local - 1)];
        mc.traceLine = cfg.traceLine;
        mc.sharedHashes = cfg.sharedHashes;
        mc.rejoining = rejoining;
        mc.anyMayPause = rt.online.anyMayPause;
        rt.online.inputDelay = mc.inputDelay;
        rt.online.phase = OnlinePhase::Playing;
        ShowSeats(rt, s.seats);
        // The match keeps to this PeerLink and not the raw link, so it can name machines by peer
        // number; `peers` must outlive it.
        match = std::make_unique<OnlineMatch>(rt, *peers, mc);
        rt.Log("online: " + rt.online.status);
    }

    static bool IsMatchMessage(const SessionMessage& m) {
        return std::holds_alternative<Checkpoint>(m) || std::holds_alternative<PeerLeft>(m) ||
               std::holds_alternative<PeerBack>(m) || std::holds_alternative<CatchUp>(m) ||
               std::holds_alternative<Desync>(m);
    }

    // --- joining
    void JoinEvent(Runtime& rt) {
        if (ev.kind == NetEvent::Kind::Connected) {
            // The first connection is the host's; a further one is ignored.
            if (hostLink != PeerLink::kNone) return;
            hostLink = ev.peer;
            heardHost = tick;
            // The host is peer 0 to the others, and SendHello addresses it by that number.
            peers->Bind(0, hostLink);
            SendHello(rt);
            return;
        }
        // An attempt that failed never had a host link to compare with, so it is recognised by
        // there being none yet.
        const bool attemptFailed = ev.kind == NetEvent::Kind::Disconnected && hostLink == PeerLink::kNone;
        if (ev.peer != hostLink && !attemptFailed) return;
        if (ev.kind == NetEvent::Kind::Disconnected) {
            // Losing a running match's link isn't the end yet: the token may let this machine in
            // again.
            if (welcomed && rt.online.phase == OnlinePhase::Playing) return ComeBack(rt);
            if (!welcomed && tick - joinAsked < kWelcomePolls) {
                // Not at once: a host that is not there yet answers every attempt at once.
                connectAt = tick + kConnectAgainPolls;
                // Poll makes a new attempt only when there is no link, so the failed one is
                // removed here. This also ends Poll's loop over the events.
                peers.reset();
                link.reset();
                hostLink = PeerLink::kNone;
                rt.online.status = "connecting to " + rt.online.address + ": no answer yet, trying again";
                return;
            }
            if (!welcomed) return End(rt, returning ? "the host left: the match is over" : "cannot reach " + rt.online.address);
            return End(rt, rt.online.phase == OnlinePhase::Playing ? "the host left: the match is over"
                                                                    : "the host closed the session");
        }
        heardHost = tick;
        if (ev.channel == NetChannel::Input) {
            if (match) match->OnInputPacket(0, ev.data.data(), ev.data.size());
            return;
        }
        SessionMessage msg;
        WireFault fault = DecodeSessionMessage(ev.data.data(), ev.data.size(), msg);
        // A message of another version can't be decoded, but its third byte is still read as the
        // host's version, so the player can be told which one it has. The size is checked first,
        // as the message may be shorter.
        if (fault == WireFault::OtherVersion && ev.data.size() > 2) {
            Refuse r;
            r.reason = RefuseReason::OtherVersion;
            r.hostVersion = ev.data[2];
            return End(rt, RefusedLine(r));
        }
        if (fault != WireFault::None) {
            rt.Log(std::string("online: a message dropped: ") + WireFaultText(fault));
            return;
        }
        if (auto* r = std::get_if<Refuse>(&msg)) {
            // "Too soon" is the one refusal that is waited out, and only before the Welcome; any
            // other ends the session.
            if (r->reason != RefuseReason::TooSoon || welcomed) return End(rt, RefusedLine(*r));
            // The connection stays open, and JoinPoll sends the Hello again when this time comes.
            helloAgainAt = tick + kHelloWindowPolls;
            rt.online.status = "the host has many joins at once: asking again";
            return;
        }
        if (auto* w = std::get_if<Welcome>(&msg)) {
            if (welcomed) return;
            welcomed = true;
            heardHost = tick;
            // ComeBack depends on this token, which SendHello puts into the Hello of a return.
            token = w->token;
            rt.online.self = w->peer;
            rt.online.anyMayPause = w->anyMayPause;
            rt.online.inputDelay = std::clamp(w->inputDelay, 0, 8);
            rt.online.phase = OnlinePhase::Lobby;
            rt.online.status = "joined " + rt.online.address + ": choose your character";
            rt.Log("online: " + rt.online.status);
            return;
        }
        if (!welcomed) return;
        if (auto* l = std::get_if<Lobby>(&msg)) {
            // The Lobby sent during a match is a keep-alive: it has already refreshed `heardHost`,
            // and the seats shown stay those of the Start.
            if (rt.online.phase == OnlinePhase::Playing) return;
            ShowPeers(rt, l->names);
            ShowSeats(rt, l->seats);
            NoteRefusedPicks(rt, l->seats);
            seatsHere = int(std::count_if(l->seats.begin(), l->seats.end(),
                                          [&](const WireSeat& w) { return w.peer == rt.online.self; }));
            // Asked for another seat and the match is full: the host refused it.
            if (localPlayers > seatsHere && l->seats.size() >= size_t(kMaxPlayers)) {
                // Forgets the Picks of the refused seats, so asking for one again later counts as
                // a change and is sent.
                for (int local = seatsHere + 1; local <= kMaxPlayers; ++local) sentPick[size_t(local - 1)] = Pick{};
                NoSeatForAnother(rt, seatsHere);
            }
        } else if (auto* s = std::get_if<Start>(&msg)) {
            if (rt.online.phase == OnlinePhase::Playing) return;
            rt.online.status = returning ? "back in the match: catching up" : "the joust begins";
            Begin(rt, *s, returning);
            // Reset only after Begin has used it; from here a lost link begins a new return.
            returning = false;
        } else if (std::holds_alternative<Bye>(msg)) {
            End(rt, rt.online.phase == OnlinePhase::Playing ? "the host left: the match is over"
                                                             : "the host closed the session");
        } else if (IsMatchMessage(msg)) {
            // The screens are told here, and the match gets the same message below to hand the
            // knights over.
            if (auto* left = std::get_if<PeerLeft>(&msg)) {
                MarkLeaving(rt, left->peer);
                rt.online.status = NameOf(rt, left->peer) + " left: the bot flies their knights";
            }
            if (match) match->OnMessage(0, msg);
            CheckStopped(rt);
        }
    }

    // Used for a first join, a retry after "too soon" and a return; the token is 0 until a Welcome
    // has given one.
    void SendHello(Runtime& rt) {
        Hello h;
        h.name = cfg.name;
        h.password = password;
        h.localPlayers = localPlayers;
        h.unlocked = UnlockedBits(rt.g.skinunlocked);
        h.token = token;
        SendTo(0, h);
        rt.online.status = "connected to " + rt.online.address + ": asking to join";
    }

    // The host went quiet or its link closed mid-match: this machine asks to
    // come back with its token (for as long as a join waits), its knights the
    // host's bot's meanwhile; no answer, and the match is over for it.
    void ComeBack(Runtime& rt) {
        // The token, password and address are kept for the way back, while the match is dropped: a
        // new one is built when the host sends its Start again.
        match.reset();
        peers.reset();
        link.reset();
        hostLink = PeerLink::kNone;
        // Lets the new Welcome be taken, since JoinEvent ignores one while this is set.
        welcomed = false;
        returning = true;
        // Starts a fresh ten seconds for the return; the join's own time may have run out long
        // ago.
        joinAsked = tick;
        connectAt = tick + kConnectAgainPolls;
        rt.online.phase = OnlinePhase::Connecting;
        rt.online.status = "lost the host: trying to come back";
        rt.Log("online: " + rt.online.status);
    }

    void NoteRefusedPicks(Runtime& rt, const std::vector<WireSeat>& seats) {
        for (const WireSeat& mine : seats) {
            // The local number comes from the wire and is used as an index below, so it is checked
            // first.
            if (mine.peer != rt.online.self || mine.local < 1 || mine.local > kMaxPlayers) continue;
            const size_t i = size_t(mine.local - 1);
            // Ready here but not in the host's Lobby. That alone can mean the Pick is still on its
            // way, so the loop below looks for another ready knight with the same character before
            // saying so.
            if (!rt.online.ask.ready[i] || mine.ready) continue;
            for (const WireSeat& other : seats)
                if (&other != &mine && other.ready && other.skin == rt.online.ask.pick[i])
                    rt.online.status = "another knight has that character: choose another";
        }
    }

    // Runs after the events of a poll: repeats a Hello that was put off, watches for a silent
    // host, and sends the local players' Picks.
    void JoinPoll(Runtime& rt) {
        if (!welcomed && helloAgainAt >= 0 && tick >= helloAgainAt) {
            helloAgainAt = -1;
            SendHello(rt);
        }
        if (!welcomed) {
            if (tick - joinAsked >= kWelcomePolls)
                End(rt, returning ? "the host left: the match is over" : "no answer from " + rt.online.address);
            return;
        }
        if (tick - heardHost >= kQuietPolls) {
            if (rt.online.phase == OnlinePhase::Playing) return ComeBack(rt);
            return End(rt, "the host stopped answering");
        }
        if (rt.online.phase == OnlinePhase::Playing) {
            if (tick - pickSentAt >= kKeepAlivePolls) {
                // Has no effect on the seats during a match; it keeps the host from counting this
                // machine as silent while no inputs flow.
                SendTo(0, sentPick[0]);
                pickSentAt = tick;
            }
            return;
        }
        bool sent = false;
        // A local player beyond those seated asks for a seat; one seated and no
        // longer playing here gives it back.
        for (int local = 1; local <= std::max(localPlayers, seatsHere); ++local) {
            Pick p;
            p.local = local;
            // With 1 player here and 2 seats held, local player 2 is sent as leaving, with no
            // character and not ready.
            p.leave = local > localPlayers;
            p.skin = p.leave ? -1 : rt.online.ask.pick[size_t(local - 1)];
            p.ready = !p.leave && rt.online.ask.ready[size_t(local - 1)];
            // Only changes are sent, except that the first player's Pick is repeated each half
            // second as the keep-alive.
            if (p != sentPick[size_t(local - 1)] || (local == 1 && tick - pickSentAt >= kKeepAlivePolls)) {
                SendTo(0, p);
                sentPick[size_t(local - 1)] = p;
                sent = true;
            }
        }
        if (sent) pickSentAt = tick;
    }

    // The order is fixed: asks first, so that a new session is polled at once; then events; then
    // timeouts, which thus see what has just arrived; and last the flush of all that was queued.
    void Poll(Runtime& rt) {
        ++tick;
        TakeAsks(rt);
        if (search) rt.online.found = search->Poll();
        // A link is missing here between attempts to reach the host. JoinPoll doesn't run without
        // one, so the time limit is checked here as well.
        if (!link && connectAt >= 0 && tick >= connectAt) {
            connectAt = -1;
            if (tick - joinAsked >= kWelcomePolls)
                End(rt, returning ? "the host left: the match is over" : "no answer from " + rt.online.address);
            else Connect(rt);
        }
        if (!link) return;
        const bool hosting = rt.online.role == OnlineRole::Host;
        // Handling an event can end the session or drop the link for a new attempt, so `link` is
        // tested before each further event.
        while (link && link->Poll(ev)) {
            if (hosting) HostEvent(rt);
            else JoinEvent(rt);
        }
        if (!link) return;
        CheckStopped(rt);
        if (!link) return;
        if (hosting) HostPoll(rt);
        else JoinPoll(rt);
        // HostPoll and JoinPoll can end the session too, and what follows uses `peers` and `link`.
        if (!link) return;
        ShowRoundTrips(rt);
        link->Flush();
    }

    // A match that stopped (a desync, found here or told by the host) ends the session.
    void CheckStopped(Runtime& rt) {
        if (!match || match->Stopped().empty()) return;
        // End destroys the match, and with it the string Stopped refers to, so the line is copied
        // first.
        stoppedBy = match->Stopped();
        End(rt, stoppedBy);
    }

    // The session's figure is the slowest link. The host measures each machine; a joining one has
    // a link to the host alone, so it leaves the other peers out.
    void ShowRoundTrips(Runtime& rt) {
        double slowest = 0;
        for (OnlinePeer& p : rt.online.peers) {
            if (p.peer == rt.online.self) continue;
            const int to = rt.online.role == OnlineRole::Host ? p.peer : 0;
            if (rt.online.role == OnlineRole::Join && p.peer != 0) continue;
            p.roundTripMs = peers->RoundTripMs(to);
            slowest = std::max(slowest, p.roundTripMs);
        }
        rt.online.roundTripMs = slowest;
    }
};

OnlineSession::OnlineSession(NetFactory& net, const Config& c) : impl_(std::make_unique<Impl>(net, c)) {}

OnlineSession::~OnlineSession() {
    // Quitting mid-session says goodbye, so the others need not wait for the silence.
    Impl& s = *impl_;
    if (!s.link) return;
    Bye bye;
    bye.reason = "quit";
    // Only a host has entries in `machines`; a joining machine says goodbye once its link to the
    // host is up.
    if (!s.machines.empty()) s.SendAll(bye);
    else if (s.hostLink != PeerLink::kNone) s.SendTo(0, bye);
    s.link->Flush();
}

void OnlineSession::Poll(Runtime& rt) { impl_->Poll(rt); }

// During a match the keys go to the match, which sends them and later feeds `rt.input` itself;
// without one they go straight to the world.
Input& OnlineSession::InputFor(Runtime& rt) { return impl_->match ? impl_->match->LocalInput() : rt.input; }

bool OnlineSession::BeforeFrame(Runtime& rt) {
    Impl& s = *impl_;
    if (!s.match) return true;
    // False covers both waiting for the others and a match that has stopped, so the stop is looked
    // for before the frame is given up.
    if (s.match->BeforeFrame(rt)) return true;
    s.CheckStopped(rt);
    return false;
}

void OnlineSession::AfterFrame(Runtime& rt, const FrameReport& report) {
    Impl& s = *impl_;
    if (!s.match) return;
    s.match->AfterFrame(rt, report);
    // The counts are copied out before CheckStopped, which may destroy the match.
    const OnlineMatch::Counts c = s.match->GetCounts();
    rt.online.frame = c.frame;
    rt.online.confirmed = c.confirmed;
    rt.online.rolledBack = c.rolledBack;
    s.CheckStopped(rt);
}

std::vector<std::string> OnlineSession::TakeConfirmedLines() {
    // Lines of a match that ended are older than those of the one running, so they come first.
    std::vector<std::string> lines = std::move(impl_->lastLines);
    impl_->lastLines.clear();
    if (impl_->match)
        for (std::string& l : impl_->match->TakeConfirmedLines()) lines.push_back(std::move(l));
    return lines;
}

// Null when no match runs. The pointer is good only until the session ends or the host is lost, so
// it shouldn't be kept across a Poll or a frame.
OnlineMatch* OnlineSession::Match() { return impl_->match.get(); }

const std::string& OnlineSession::StoppedBy() const { return impl_->stoppedBy; }
