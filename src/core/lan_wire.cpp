/*
 * Builds and checks the datagrams of the search for hosts on the local network. The query is a
 * fixed block of bytes; an answer goes from LanAnswer to bytes and back through an encoder and a
 * decoder that hold port, seats and name to the same limits. LanName prepares a name that the
 * encoder will accept.
 */
#include "core/lan_wire.h"

#include "core/players.h"

namespace {
constexpr uint8_t kMark0 = 'T', kMark1 = 'F', kQuery = 'Q', kAnswer = 'A';
constexpr size_t kNameAt = 12;

bool Printable(uint8_t c) { return c >= 0x20 && c <= 0x7e; }
}  // namespace

std::array<uint8_t, kLanQueryBytes> LanQuery() { return {kMark0, kMark1, kQuery, kLanWireVersion}; }

bool IsLanQuery(const uint8_t* data, size_t size) {
    // The size is compared first, so a short datagram is refused before its bytes are read.
    if (size != kLanQueryBytes || data[0] != kMark0 || data[1] != kMark1 || data[2] != kQuery ||
        data[3] != kLanWireVersion)
        return false;
    for (size_t i = 4; i < size; ++i)
        if (data[i] != 0) return false;
    return true;
}

bool EncodeLanAnswer(const LanAnswer& a, std::vector<uint8_t>& out) {
    out.clear();
    if (a.port == 0 || a.freeSeats < 0 || a.freeSeats > kMaxPlayers || a.name.size() > kMaxLanNameBytes) return false;
    for (char c : a.name)
        if (!Printable(uint8_t(c))) return false;
    out = {kMark0, kMark1, kAnswer, kLanWireVersion, uint8_t(a.port), uint8_t(a.port >> 8), uint8_t(a.freeSeats),
           uint8_t(a.password ? 1 : 0)};
    // Low byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(a.instance >> (8 * i)));
    out.push_back(uint8_t(a.name.size()));
    out.insert(out.end(), a.name.begin(), a.name.end());
    return true;
}

bool DecodeLanAnswer(const uint8_t* data, size_t size, LanAnswer& out) {
    // An answer with an empty name is 13 bytes, so past this test the fixed fields and the length
    // byte can be read.
    if (size < kNameAt + 1 || size > kMaxLanAnswerBytes) return false;
    if (data[0] != kMark0 || data[1] != kMark1 || data[2] != kAnswer || data[3] != kLanWireVersion) return false;
    LanAnswer a;
    a.port = uint16_t(data[4] | data[5] << 8);
    if (a.port == 0 || data[6] > kMaxPlayers || data[7] > 1) return false;
    a.freeSeats = data[6];
    a.password = data[7] == 1;
    for (int i = 0; i < 4; ++i) a.instance |= uint32_t(data[8 + i]) << (8 * i);
    const size_t n = data[kNameAt];
    // Checked before the text is read: a name of 5 bytes needs a datagram of exactly 18.
    if (n > kMaxLanNameBytes || size != kNameAt + 1 + n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!Printable(data[kNameAt + 1 + i])) return false;
    a.name.assign(reinterpret_cast<const char*>(data + kNameAt + 1), n);
    out = a;
    return true;
}

std::string LanName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (Printable(uint8_t(c)) && out.size() < kMaxLanNameBytes) out += c;
    return out;
}
