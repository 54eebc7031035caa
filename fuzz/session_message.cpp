// The session's reliable messages on any bytes: never a crash, a message it
// takes is written back by the encoder byte for byte, and a refusal leaves
// the message it was given as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/session_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SessionMessage before = Bye{"before"};
    SessionMessage m = before;
    const WireFault f = DecodeSessionMessage(data, size, m);
    if (!WireFaultText(f)[0]) std::abort();
    if (f == WireFault::OtherVersion) {
        // Only a Hello is read at another version, and only its version.
        const Hello* h = std::get_if<Hello>(&m);
        if (h ? h->version == kSessionWireVersion || data[2] != h->version : !(m == before)) std::abort();
        return 0;
    }
    if (f != WireFault::None) {
        if (!(m == before)) std::abort();
        return 0;
    }
    std::vector<uint8_t> out;
    if (!EncodeSessionMessage(m, out) || out.size() != size || std::memcmp(out.data(), data, size) != 0) std::abort();
    return 0;
}
