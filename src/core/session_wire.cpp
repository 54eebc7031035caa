/*
 * Turns session messages into packet bytes and back, checking ranges, lengths and counts on the
 * way. Encoding writes a four-byte header, then std::visit picks the Fields overload that walks
 * the body through a Writer. Decoding checks the header, then ReadKind builds the body that the
 * kind byte names and walks it through a Reader. Both walkers offer the same method names and keep
 * the first fault they meet. Nothing from a failed walk reaches the caller: the encoder empties
 * its output, and the decoder fills a local body that it moves out only at the end.
 */
#include "core/session_wire.h"

#include "core/input_packet.h"
#include "core/net_link.h"

// Each message's fields are listed once, in Fields(), and walked by a writer
// or a reader: what is sent and what is read cannot drift apart. Both refuse
// the same things (a writer refuses to send what a reader would refuse).
namespace {
constexpr uint8_t kMark0 = 'T', kMark1 = 'S';
constexpr size_t kHeaderBytes = 4;
constexpr int kMaxInputDelay = 8;
constexpr int kMaxSkin = 15;  // the roster's last index (a bit of Hello::unlocked each)

// Bytes from 0x80 up are refused whether char is signed or not: as negative values they fail the
// first test, as large ones the second.
bool Printable(char c) { return c >= 0x20 && c <= 0x7e; }

// A method that fails writes nothing for its field, and the walk may go on after it, so the bytes
// mean something only while `fault` is still None.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    WireFault fault = WireFault::None;

    // Lowest byte first: 0x0102 in 2 bytes goes out as 02, 01.
    void Uint(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    }
    // These take a non-const reference, though they only read it, so that the same Fields call
    // fits the Reader as well.
    void U64(uint64_t& v) { Uint(v, 8); }
    void U32(uint32_t& v) { Uint(v, 4); }
    void U16(uint16_t& v) { Uint(v, 2); }
    // One byte holds every range used here. The cast keeps the low eight bits, so -1 and 255 both
    // go out as 0xFF; the reader tells them apart by `lo`.
    void Int(int& v, int lo, int hi) {
        if (v < lo || v > hi) return Fail(WireFault::BadField);
        out_.push_back(uint8_t(int8_t(v)));
    }
    void Bool(bool& v) { out_.push_back(v ? 1 : 0); }
    void Reason(RefuseReason& r) {
        if (r < RefuseReason::OtherVersion || r > RefuseReason::BadHello) return Fail(WireFault::BadField);
        out_.push_back(uint8_t(r));
    }
    // The length must fit its one byte, so a field's limit may not pass 255.
    void Str(std::string& s, size_t minLen, size_t maxLen) {
        if (s.size() < minLen || s.size() > maxLen) return Fail(WireFault::BadString);
        for (char c : s)
            if (!Printable(c)) return Fail(WireFault::BadString);
        out_.push_back(uint8_t(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    template <class T, class Each>
    void List(std::vector<T>& v, size_t minCount, size_t maxCount, Each each) {
        if (v.size() < minCount || v.size() > maxCount) return Fail(WireFault::BadCount);
        out_.push_back(uint8_t(v.size()));
        // The count is already written, so an item that fails leaves the list incomplete; going on
        // would be wasted work.
        for (T& item : v) {
            if (fault != WireFault::None) return;
            each(item);
        }
    }
    // Every knight's buttons of `frames` frames: a uint16 count of frames and
    // a byte of buttons each, as the input packet has them.
    void Buttons(std::vector<uint8_t>& b, int knights, uint32_t firstFrame) {
        // An earlier fault may mean that `knights` is out of range, even 0, and the next line
        // divides by it.
        if (fault != WireFault::None) return;
        if (b.size() % size_t(knights) != 0 || b.size() / size_t(knights) > size_t(kMaxCatchUpFrames))
            return Fail(WireFault::BadCount);
        const uint32_t frames = uint32_t(b.size() / size_t(knights));
        // The last frame's number must fit 32 bits: from UINT32_MAX - 2, three frames fit and four
        // do not. With no frames the subtraction would wrap and refuse nearly every firstFrame,
        // hence the first test.
        if (frames > 0 && firstFrame > UINT32_MAX - (frames - 1)) return Fail(WireFault::BadField);
        for (uint8_t x : b)
            if (x & ~kKnightButtonsMask) return Fail(WireFault::BadField);
        Uint(frames, 2);
        out_.insert(out_.end(), b.begin(), b.end());
    }

private:
    // Later faults often follow from the first, so only the first is kept.
    void Fail(WireFault f) {
        if (fault == WireFault::None) fault = f;
    }
    std::vector<uint8_t>& out_;
};

// Reads from the caller's bytes without copying them, so they must outlive it. After a fault, Take
// gives out no more bytes and the remaining reads do nothing useful.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
    WireFault fault = WireFault::None;
    bool Done() const { return at_ == end_; }

    // Every read goes through here. It compares the bytes left with `n` rather than moving the
    // pointer first, so `at_` never passes `end_`; a refused read leaves the position alone.
    bool Take(size_t n, const uint8_t*& p) {
        if (fault != WireFault::None) return false;
        if (size_t(end_ - at_) < n) {
            fault = WireFault::TooShort;
            return false;
        }
        p = at_;
        at_ += n;
        return true;
    }
    uint64_t Uint(int bytes) {
        const uint8_t* p = nullptr;
        // The 0 stands for a failed read, but 0 is also a good value: callers that act on the
        // result look at `fault` first.
        if (!Take(size_t(bytes), p)) return 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
        return v;
    }
    void U64(uint64_t& v) { v = Uint(8); }
    void U32(uint32_t& v) { v = uint32_t(Uint(4)); }
    void U16(uint16_t& v) { v = uint16_t(Uint(2)); }
    void Int(int& v, int lo, int hi) {
        const uint8_t b = uint8_t(Uint(1));
        if (fault != WireFault::None) return;
        // The lower limit decides the sign: 0xFF is -1 for a skin (from -1) but 255 for a host
        // version (from 1). A value out of range is still stored, which does no harm as the whole
        // body is then dropped.
        v = lo < 0 ? int(int8_t(b)) : int(b);
        if (v < lo || v > hi) Fail(WireFault::BadField);
    }
    void Bool(bool& v) {
        const uint8_t b = uint8_t(Uint(1));
        if (fault != WireFault::None) return;
        // Only 0 and 1 are taken, so each bool has a single encoding.
        if (b > 1) return Fail(WireFault::BadField);
        v = b == 1;
    }
    void Reason(RefuseReason& r) {
        const uint8_t b = uint8_t(Uint(1));
        if (fault != WireFault::None) return;
        if (b < uint8_t(RefuseReason::OtherVersion) || b > uint8_t(RefuseReason::BadHello))
            return Fail(WireFault::BadField);
        r = RefuseReason(b);
    }
    void Str(std::string& s, size_t minLen, size_t maxLen) {
        const size_t n = size_t(Uint(1));
        if (fault != WireFault::None) return;
        if (n < minLen || n > maxLen) return Fail(WireFault::BadString);
        const uint8_t* p = nullptr;
        if (!Take(n, p)) return;
        for (size_t i = 0; i < n; ++i)
            if (!Printable(char(p[i]))) return Fail(WireFault::BadString);
        s.assign(reinterpret_cast<const char*>(p), n);
    }
    template <class T, class Each>
    void List(std::vector<T>& v, size_t minCount, size_t maxCount, Each each) {
        const size_t n = size_t(Uint(1));
        if (fault != WireFault::None) return;
        if (n < minCount || n > maxCount) return Fail(WireFault::BadCount);
        // The count has passed its limit by now, so a packet cannot ask for more items than the
        // field allows.
        v.assign(n, T{});
        for (T& item : v) {
            if (fault != WireFault::None) return;
            each(item);
        }
    }
    void Buttons(std::vector<uint8_t>& b, int knights, uint32_t firstFrame) {
        const uint32_t frames = uint32_t(Uint(2));
        if (fault != WireFault::None) return;
        // With at most kMaxCatchUpFrames frames and a checked number of knights, the product below
        // stays small.
        if (frames > uint32_t(kMaxCatchUpFrames)) return Fail(WireFault::BadCount);
        if (frames > 0 && firstFrame > UINT32_MAX - (frames - 1)) return Fail(WireFault::BadField);
        const size_t count = size_t(frames) * size_t(knights);
        const uint8_t* p = nullptr;
        if (!Take(count, p)) return;
        for (size_t i = 0; i < count; ++i)
            if (p[i] & ~kKnightButtonsMask) return Fail(WireFault::BadField);
        b.assign(p, p + count);
    }

private:
    void Fail(WireFault f) {
        if (fault == WireFault::None) fault = f;
    }
    const uint8_t* at_;
    const uint8_t* end_;
};

// Shared by Lobby and Start, so a change here alters the layout of both.
template <class Io>
void Seat(Io& io, WireSeat& s) {
    io.Int(s.player, 1, kMaxPlayers);
    io.Int(s.peer, 0, kMaxPlayers - 1);
    io.Int(s.local, 1, kMaxPlayers);
    io.Int(s.skin, -1, kMaxSkin);
    io.Bool(s.ready);
    io.Bool(s.bot);
}

// Hello's version is the header's (it is read before anything else).
template <class Io>
void Fields(Io& io, Hello& m) {
    io.U64(m.token);
    io.Str(m.name, 0, kMaxNameBytes);
    io.Str(m.password, 0, kMaxPasswordBytes);
    io.Int(m.localPlayers, 1, kMaxPlayers);
    io.U16(m.unlocked);
}
template <class Io>
void Fields(Io& io, Welcome& m) {
    // Peer 0 may stand in a seat or among a lobby's names, but is refused here, as it is in
    // PeerLeft and PeerBack.
    io.Int(m.peer, 1, kMaxPlayers - 1);
    io.U64(m.token);
    io.Bool(m.anyMayPause);
    io.Int(m.inputDelay, 0, kMaxInputDelay);
}
template <class Io>
void Fields(Io& io, Refuse& m) {
    io.Reason(m.reason);
    // Int() works on an int, so the byte takes a detour through one. When writing, the same value
    // comes back unchanged.
    int version = m.hostVersion;
    io.Int(version, 1, 255);
    m.hostVersion = uint8_t(version);
    io.Str(m.text, 0, kMaxReasonBytes);
}
template <class Io>
void Fields(Io& io, Lobby& m) {
    io.List(m.seats, 0, size_t(kMaxPlayers), [&](WireSeat& s) { Seat(io, s); });
    io.List(m.names, 0, size_t(kMaxPlayers), [&](std::pair<int, std::string>& n) {
        io.Int(n.first, 0, kMaxPlayers - 1);
        io.Str(n.second, 0, kMaxNameBytes);
    });
}
template <class Io>
void Fields(Io& io, Pick& m) {
    io.Int(m.local, 1, kMaxPlayers);
    io.Int(m.skin, -1, kMaxSkin);
    io.Bool(m.ready);
    io.Bool(m.leave);
}
// A start needs at least one seat, where a lobby may have none. An option must have a name, but
// its value may be empty.
template <class Io>
void Fields(Io& io, Start& m) {
    io.U64(m.seed);
    io.Int(m.inputDelay, 0, kMaxInputDelay);
    io.List(m.seats, 1, size_t(kMaxPlayers), [&](WireSeat& s) { Seat(io, s); });
    io.List(m.sets, 0, kMaxSets, [&](std::pair<std::string, std::string>& s) {
        io.Str(s.first, 1, kMaxSetBytes);
        io.Str(s.second, 0, kMaxSetBytes);
    });
}
template <class Io>
void Fields(Io& io, Checkpoint& m) {
    io.U32(m.frame);
    io.List(m.hashes, 0, kMaxSections, [&](std::pair<std::string, uint32_t>& h) {
        io.Str(h.first, 1, kMaxSectionNameBytes);
        io.U32(h.second);
    });
}
template <class Io>
void Fields(Io& io, PeerLeft& m) {
    io.Int(m.peer, 1, kMaxPlayers - 1);
    io.U32(m.frame);
}
template <class Io>
void Fields(Io& io, PeerBack& m) {
    io.Int(m.peer, 1, kMaxPlayers - 1);
    io.U32(m.frame);
}
template <class Io>
void Fields(Io& io, CatchUp& m) {
    io.U32(m.firstFrame);
    io.Int(m.knights, 1, kMaxPlayers);
    // Buttons() needs both fields above, so they come first on the wire, and it is called only
    // when they were good.
    if (io.fault == WireFault::None) io.Buttons(m.buttons, m.knights, m.firstFrame);
}
template <class Io>
void Fields(Io& io, Desync& m) {
    io.U32(m.frame);
    io.Str(m.section, 1, kMaxSectionNameBytes);
}
template <class Io>
void Fields(Io& io, Bye& m) {
    io.Str(m.reason, 0, kMaxReasonBytes);
}

// The kinds in the variant's order: SessionKind(index + 1).
static_assert(std::variant_size_v<SessionMessage> == size_t(SessionKind::Bye));

// Turns the run-time index into a type by trying the alternatives in turn: index 3 passes over
// Hello, Welcome and Refuse and reads a Lobby. `m` is assigned only once the body is whole and no
// byte is left.
template <size_t I = 0>
WireFault ReadKind(size_t index, Reader& r, SessionMessage& m) {
    if constexpr (I < std::variant_size_v<SessionMessage>) {
        if (index != I) return ReadKind<I + 1>(index, r, m);
        std::variant_alternative_t<I, SessionMessage> body{};
        Fields(r, body);
        if (r.fault != WireFault::None) return r.fault;
        if (!r.Done()) return WireFault::LeftOver;
        m = std::move(body);
        return WireFault::None;
    } else {
        return WireFault::UnknownKind;
    }
}
}  // namespace

const char* WireFaultText(WireFault f) {
    switch (f) {
        case WireFault::None: return "a good message";
        case WireFault::TooShort: return "a message cut short";
        case WireFault::TooLong: return "a message longer than a packet may be";
        case WireFault::NotOurs: return "not a Tiltfeather session message";
        case WireFault::OtherVersion: return "a message of another version of the game";
        case WireFault::UnknownKind: return "a message of an unknown kind";
        case WireFault::BadField: return "a message with a field out of its range";
        case WireFault::BadString: return "a message with a text too long, too short or not printable";
        case WireFault::BadCount: return "a message with a list longer than it may be";
        case WireFault::LeftOver: return "a message with bytes after its end";
    }
    return "a message with an unknown fault";
}

bool EncodeSessionMessage(const SessionMessage& m, std::vector<uint8_t>& out) {
    out.clear();
    // The header carries this build's version, so a Hello that claims another could not be sent
    // faithfully.
    if (const Hello* h = std::get_if<Hello>(&m); h && h->version != kSessionWireVersion) return false;
    out.push_back(kMark0);
    out.push_back(kMark1);
    out.push_back(kSessionWireVersion);
    // The variant counts from 0 and the kinds from 1: a Lobby, index 3, is sent as kind 4.
    out.push_back(uint8_t(m.index() + 1));
    Writer w(out);
    std::visit(
        [&](const auto& body) {
            auto copy = body;  // the walk takes its fields by reference
            Fields(w, copy);
        },
        m);
    // The size is checked after the walk, since fields that each keep their limit may still add up
    // to more than a packet.
    if (w.fault != WireFault::None || out.size() > kMaxNetPacketBytes) {
        out.clear();
        return false;
    }
    return true;
}

WireFault DecodeSessionMessage(const uint8_t* data, size_t size, SessionMessage& out) {
    // This comes first because the four header bytes are read below without further checks.
    if (size < kHeaderBytes) return WireFault::TooShort;
    if (size > kMaxNetPacketBytes) return WireFault::TooLong;
    if (data[0] != kMark0 || data[1] != kMark1) return WireFault::NotOurs;
    const uint8_t kind = data[3];
    if (data[2] != kSessionWireVersion) {
        // Only the version is taken over; the other fields keep their defaults, as another version
        // may lay them out differently.
        if (kind == uint8_t(SessionKind::Hello)) {
            Hello h;
            h.version = data[2];
            out = h;
        }
        return WireFault::OtherVersion;
    }
    // Kind 0 must be refused before the subtraction below, which would otherwise give a huge
    // index.
    if (kind < uint8_t(SessionKind::Hello) || kind > uint8_t(SessionKind::Bye)) return WireFault::UnknownKind;
    Reader r(data + kHeaderBytes, size - kHeaderBytes);
    return ReadKind(size_t(kind - 1), r, out);
}
