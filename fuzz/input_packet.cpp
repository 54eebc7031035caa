// The input packet's decoder on any bytes: never a crash, and a packet it
// takes is written back by the encoder byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/input_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The receiver: peer 1, flying players 2 and 3, at frame 1000 with a window
    // of 10 frames behind and 100 ahead (the header's frame may be anything).
    PacketRules rules;
    rules.sender = 1;
    rules.owned[2] = rules.owned[3] = true;
    rules.Around(1000, 10, 100);
    InputPacket p;
    const PacketFault f = DecodeInputPacket(data, size, rules, p);
    if (f != PacketFault::None) {
        if (!PacketFaultText(f)[0]) std::abort();
        return 0;
    }
    std::array<uint8_t, kMaxInputPacketBytes> out{};
    const size_t n = EncodeInputPacket(p, out);
    if (n != size || std::memcmp(out.data(), data, size) != 0) std::abort();
    return 0;
}
