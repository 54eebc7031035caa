#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a search for hosts on the local network sends (a broadcast to the
// port after the game's), and what a host answers. Bytes, little-endian:
//
//   query   'T' 'F' 'Q' version, then zeros up to kLanQueryBytes (as long as
//           the longest answer, so that a host's answer never sends more than
//           it was sent: a forged query cannot make a host flood another machine)
//   answer  'T' 'F' 'A' version
//           4  port        uint16: the port the host's game listens on (1 ..)
//           6  free seats  0 .. kMaxPlayers
//           7  password    0 or 1
//           8  instance    uint32: the same for every answer of one host (a host
//                          heard on two addresses is listed once)
//           12 name        uint8 length (0 .. kMaxLanNameBytes) and that many
//                          printable ASCII bytes; nothing after it
//
// Anything else is not ours and is ignored by both sides.
constexpr uint8_t kLanWireVersion = 1;
constexpr size_t kMaxLanNameBytes = 32;
constexpr size_t kMaxLanAnswerBytes = 13 + kMaxLanNameBytes;
constexpr size_t kLanQueryBytes = kMaxLanAnswerBytes;

struct LanAnswer {
    uint16_t port = 0;
    int freeSeats = 0;
    bool password = false;
    uint32_t instance = 0;
    std::string name;
    bool operator==(const LanAnswer&) const = default;
};

std::array<uint8_t, kLanQueryBytes> LanQuery();
bool IsLanQuery(const uint8_t* data, size_t size);
// False when the answer breaks the format (a port of 0, seats out of range,
// a name too long or not printable).
bool EncodeLanAnswer(const LanAnswer& a, std::vector<uint8_t>& out);
// On a refusal `out` is left as it was.
bool DecodeLanAnswer(const uint8_t* data, size_t size, LanAnswer& out);
// A name as an answer may carry it: printable ASCII kept, the rest dropped,
// cut to kMaxLanNameBytes.
std::string LanName(const std::string& name);
