/*
 * Carries datagrams and connection events between links within one process, on a clock that Tick
 * moves on by one. Send puts a datagram in its link's outbox; Flush applies loss and delay and
 * moves it to the other end's inbox; Poll there hands it out once its tick has come. Join pairs
 * two slots directly, without any exchange of messages. The net holds plain pointers to its links,
 * which register when built and take themselves off when destroyed, so it must outlive them.
 */
#include "support/memory_link.h"

#include <algorithm>
#include <utility>

// Each link keeps a slot per peer; the two ends of a connection know each
// other's link and slot, and the slot's generation, so that a datagram of a
// connection that has ended never reaches the next one in the same slot.
struct MemoryNet::Link final : NetLink {
    // One end of a connection. The number of slots is fixed when the link is built, and a slot is
    // used again after its connection ends, with a higher generation.
    struct Slot {
        bool used = false;
        uint32_t generation = 0;
        int remote = 0;  // the other end's link id
        int remoteSlot = 0;
        uint32_t remoteGeneration = 0;
        // The due tick of the last Control datagram or event to this slot: the
        // connection's next one comes no sooner (other connections are not held).
        uint64_t lastOrdered = 0;
    };

    Link(MemoryNet& n, std::string m, uint16_t p, bool listen, int peers)
        : net(n), machine(std::move(m)), port(p), listening(listen), slots(size_t(peers)) {
        id = net.Register(this);
        // Link 3 gets port 50003. The remainder keeps the number below 60000, so it always fits 16
        // bits.
        if (!listening) port = uint16_t(50000 + id % 10000);  // a joining machine's own port, for Address
    }
    // What is still queued goes out first, then the end of each connection, so the peers get them
    // in that order. Only then is the link taken off the net.
    ~Link() override {
        Flush();
        for (size_t s = 0; s < slots.size(); ++s) EndFromHere(int(s));
        net.Forget(this);
    }

    // Gives one event at a time, so a caller repeats it until it returns false. The inbox is
    // sorted by due tick, so the first item not yet due ends the search.
    bool Poll(NetEvent& e) override {
        Flush();
        while (!inbox.empty() && inbox.begin()->first.first <= net.Now()) {
            Item item = std::move(inbox.begin()->second);
            inbox.erase(inbox.begin());
            Slot& s = slots[size_t(item.slot)];
            // A slot freed once goes from generation 0 to 1, so an item stamped 0 is thrown away
            // here even if the slot is in use again.
            if (!s.used || s.generation != item.generation) continue;
            // A killed link hears nothing more but the end of its connections.
            if (killed && item.kind != NetEvent::Kind::Disconnected) continue;
            if (item.kind == NetEvent::Kind::Disconnected) Free(s);
            e.kind = item.kind;
            e.peer = item.slot;
            e.channel = item.channel;
            e.data.assign(item.data.begin(), item.data.end());
            return true;
        }
        return false;
    }
    // Only queues the datagram; loss, delay and the peer's slot are settled in Flush. An empty or
    // oversized one, or one to a closed slot, is counted as refused both here and for the whole
    // net.
    void Send(int peer, NetChannel ch, const uint8_t* data, size_t size) override {
        if (size == 0 || size > kMaxNetPacketBytes || !Open(peer)) {
            ++net.counts.refused;
            ++refused;
            return;
        }
        Item item;
        item.slot = peer;
        item.channel = ch;
        item.data.assign(data, data + size);
        outbox.push_back(std::move(item));
    }
    void Flush() override {
        // Poll and Drop flush before they free a slot, so a queued datagram cannot go out to the
        // slot's next connection.
        for (Item& item : outbox) {
            const Slot& s = slots[size_t(item.slot)];
            Link* to = s.used && !killed ? net.Find(s.remote) : nullptr;
            if (!to) continue;
            // Counted before the loss is drawn, so the lost ones are among the sent.
            ++net.counts.sent;
            if (net.Lost(item.channel)) {
                ++net.counts.lost;
                continue;
            }
            // From here the item speaks of the receiver's slot and generation, no longer the
            // sender's.
            item.slot = s.remoteSlot;
            item.generation = s.remoteGeneration;
            net.Deliver(to, net.Due(item.channel), std::move(item));
        }
        outbox.clear();
    }
    // Frees this end at once and tells only the other, so the caller gets no Disconnected event
    // for its own drop.
    void Drop(int peer) override {
        Flush();
        if (!Open(peer)) return;
        EndFromHere(peer);
        Free(slots[size_t(peer)]);
    }
    // There and back without the jitter: a delay of 3 ticks of 16 ms gives 96.
    double RoundTripMs(int peer) const override {
        return Open(peer) ? 2.0 * net.delayTicks * net.msPerTick : 0;
    }
    std::string Address(int peer) const override {
        const Link* other = Open(peer) ? net.Find(slots[size_t(peer)].remote) : nullptr;
        return other ? other->machine + ":" + std::to_string(other->port) : "";
    }
    long Refused() const override { return refused; }
    void Announce(const std::string& name, int freeSeats, bool password) override {
        announced = true;
        announceName = name;
        announceSeats = freeSeats;
        announcePassword = password;
    }

    bool Open(int peer) const { return peer >= 0 && size_t(peer) < slots.size() && slots[size_t(peer)].used; }
    int FreeSlot() const {
        for (size_t s = 0; s < slots.size(); ++s)
            if (!slots[s].used) return int(s);
        return -1;
    }
    int FreeCount() const {
        return int(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.used; }));
    }
    static void Free(Slot& s) {
        s.used = false;
        ++s.generation;
    }
    // The other end of slot `s` hears that it ended (after what was sent before).
    void EndFromHere(int s) {
        const Slot& slot = slots[size_t(s)];
        if (!slot.used) return;
        // The other link may already be destroyed, and then nobody is left to tell. An Input
        // datagram that jitter makes due after this event finds the slot freed and is discarded.
        if (Link* to = net.Find(slot.remote))
            net.Deliver(to, net.Due(NetChannel::Control),
                        {NetEvent::Kind::Disconnected, slot.remoteSlot, slot.remoteGeneration, NetChannel::Control, {}});
    }

    MemoryNet& net;
    std::string machine;
    uint16_t port;
    bool listening;
    int id = 0;
    bool killed = false;
    long refused = 0;
    std::vector<Slot> slots;
    // The second number also keeps keys apart: a map ignores an insert under a key it already has,
    // so two items due on one tick would otherwise become one.
    std::map<std::pair<uint64_t, uint64_t>, Item> inbox;  // by due tick, then order sent
    std::vector<Item> outbox;
    bool announced = false;
    std::string announceName;
    int announceSeats = 0;
    bool announcePassword = false;
};

namespace {
// Reads the listening links directly, so hosts appear without any delay. The list is rebuilt at
// each Poll, and the reference returned shows the newest one.
class MemorySearch final : public LanSearch {
public:
    MemorySearch(MemoryNet& net, uint16_t port) : net_(net), port_(port) {}
    const std::vector<FoundHost>& Poll() override {
        found_.clear();
        for (const MemoryNet::Link* l : net_.Listeners(port_)) {
            FoundHost h;
            h.address = l->machine + ":" + std::to_string(l->port);
            // A host that has announced nothing appears under its machine's name, with its unused
            // slots as the free seats.
            h.name = l->announced ? l->announceName : l->machine;
            h.freeSeats = l->announced ? l->announceSeats : l->FreeCount();
            h.password = l->announced && l->announcePassword;
            found_.push_back(h);
        }
        return found_;
    }

private:
    MemoryNet& net_;
    uint16_t port_;
    std::vector<FoundHost> found_;
};
}  // namespace

struct MemoryNet::Factory final : NetFactory {
    Factory(MemoryNet& n, std::string m) : net(n), machine(std::move(m)) {}

    // Each refusal gives its reason in error and returns null. A port is taken only by a living
    // listener on the same machine; other machines may use the same number.
    std::unique_ptr<NetLink> Host(uint16_t port, int peers, std::string& error) override {
        if (net.Dead(machine)) error = machine + " is not running";
        else if (peers < 1) error = "a host needs room for a peer";
        else if (net.Listener(machine, port)) error = "port " + std::to_string(port) + " is in use";
        else return std::make_unique<Link>(net, machine, port, true, peers);
        return nullptr;
    }
    std::unique_ptr<NetLink> Join(const std::string& host, uint16_t port, std::string& error) override {
        if (net.Dead(machine)) {
            error = machine + " is not running";
            return nullptr;
        }
        // An unknown name fails at once with null. A known machine where nobody listens gives a
        // link all the same, which later hears Disconnected.
        if (!net.machines_.count(host)) {
            error = "no machine is called " + host;
            return nullptr;
        }
        auto link = std::make_unique<Link>(net, machine, port, false, 1);
        Link::Slot& mine = link->slots[0];
        // Must be set even if nobody answers, or Poll would discard the event that ends the
        // attempt.
        mine.used = true;
        Link* to = net.Listener(host, port);
        const int slot = to ? to->FreeSlot() : -1;
        // With a delay of 3, a join at tick 10 is heard by both ends at 13, and a failed one at
        // 16, after the way there and back.
        const uint64_t due = net.now_ + uint64_t(net.delayTicks);
        if (slot < 0) {  // nobody answers, or no room: the attempt ends
            net.Deliver(link.get(), due + uint64_t(net.delayTicks),
                        {NetEvent::Kind::Disconnected, 0, mine.generation, NetChannel::Control, {}});
            return link;
        }
        Link::Slot& theirs = to->slots[size_t(slot)];
        theirs.lastOrdered = 0;  // a connection of its own: nothing of the slot's last one holds it
        // Taken now and not when the event arrives, so another join on the same tick cannot get
        // this slot.
        theirs.used = true;
        theirs.remote = link->id;
        theirs.remoteSlot = 0;
        theirs.remoteGeneration = mine.generation;
        mine.remote = to->id;
        mine.remoteSlot = slot;
        mine.remoteGeneration = theirs.generation;
        net.Deliver(to, due, {NetEvent::Kind::Connected, slot, theirs.generation, NetChannel::Control, {}});
        net.Deliver(link.get(), due, {NetEvent::Kind::Connected, 0, mine.generation, NetChannel::Control, {}});
        return link;
    }
    std::unique_ptr<LanSearch> Search(uint16_t port, std::string&) override {
        return std::make_unique<MemorySearch>(net, port);
    }

    MemoryNet& net;
    std::string machine;
};

MemoryNet::MemoryNet(uint64_t seed) : rng_(seed) {}
MemoryNet::~MemoryNet() = default;

// Makes the machine on first use and returns the same one afterwards. This also makes its name
// known to Join.
NetFactory& MemoryNet::Machine(const std::string& name) {
    auto& f = machines_[name];
    if (!f) f = std::make_unique<Factory>(*this, name);
    return *f;
}

// Flushes before the clock moves, so the delay counts from the tick of sending: sent at 10 with a
// delay of 3, due at 13.
void MemoryNet::Tick() {
    for (const auto& [id, l] : links_) l->Flush();
    ++now_;
}

// What the machine had not flushed is lost, but what was already on its way still arrives. Both
// ends of each connection hear the end after the given ticks, and a link already killed is passed
// over.
void MemoryNet::Kill(const std::string& machine, int afterTicks) {
    dead_[machine] = true;
    const uint64_t due = now_ + uint64_t(std::max(afterTicks, 0));
    for (const auto& [id, l] : links_) {
        if (l->machine != machine || l->killed) continue;
        l->killed = true;
        l->outbox.clear();
        for (size_t s = 0; s < l->slots.size(); ++s) {
            const Link::Slot& slot = l->slots[s];
            if (!slot.used) continue;
            if (Link* to = Find(slot.remote))
                Deliver(to, due, {NetEvent::Kind::Disconnected, slot.remoteSlot, slot.remoteGeneration,
                                  NetChannel::Control, {}});
            Deliver(l, due, {NetEvent::Kind::Disconnected, int(s), slot.generation, NetChannel::Control, {}});
        }
    }
}

// Lets the machine host and join again. Links killed earlier stay dead, so it needs new ones.
void MemoryNet::Revive(const std::string& machine) { dead_[machine] = false; }

void MemoryNet::Deliver(Link* to, uint64_t due, Item item) {
    if (to->killed && item.kind != NetEvent::Kind::Disconnected) return;
    // Control datagrams and the connection's events keep their order.
    if (item.kind != NetEvent::Kind::Received || item.channel == NetChannel::Control) {
        // If a Control datagram is due at 15 and a Kill at tick 10 ends the connection with no
        // wait, the end moves from 10 to 15 and, with its later number, comes after the datagram.
        uint64_t& last = to->slots[size_t(item.slot)].lastOrdered;
        due = std::max(due, last);
        last = due;
    }
    to->inbox.emplace(std::make_pair(due, seq_++), std::move(item));
}

uint64_t MemoryNet::Due(NetChannel ch) {
    uint64_t due = now_ + uint64_t(std::max(delayTicks, 0));
    // Only Input is spread out: a delay of 3 with a jitter of 2 arrives after 3 to 5 ticks, so a
    // later datagram can overtake an earlier one.
    if (ch == NetChannel::Input && jitterTicks > 0) due += rng_() % uint64_t(jitterTicks + 1);
    return due;
}

// At 5 percent, draws of 0 to 4 out of 0 to 99 are lost. Control is never lost and uses up no
// random number.
bool MemoryNet::Lost(NetChannel ch) { return ch == NetChannel::Input && lossPercent > 0 && int(rng_() % 100) < lossPercent; }

bool MemoryNet::Dead(const std::string& machine) const {
    auto it = dead_.find(machine);
    return it != dead_.end() && it->second;
}

// Slots keep ids and not pointers, so a link that has been destroyed is simply not found.
MemoryNet::Link* MemoryNet::Find(int id) const {
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second;
}

// Numbers only go up, so an old id cannot lead to a newer link.
int MemoryNet::Register(Link* l) {
    links_[nextId_] = l;
    return nextId_++;
}

void MemoryNet::Forget(Link* l) { links_.erase(l->id); }

// Killed listeners do not count, so a revived machine can host on its old port while the dead link
// still exists.
MemoryNet::Link* MemoryNet::Listener(const std::string& machine, uint16_t port) const {
    for (const auto& [id, l] : links_)
        if (l->listening && !l->killed && l->machine == machine && l->port == port) return l;
    return nullptr;
}

std::vector<MemoryNet::Link*> MemoryNet::Listeners(uint16_t port) const {
    std::vector<Link*> out;
    for (const auto& [id, l] : links_)
        if (l->listening && !l->killed && l->port == port) out.push_back(l);
    return out;
}
