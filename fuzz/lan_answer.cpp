// A host's answer to a search of the local network, on any bytes: never a
// crash, an answer taken is written back byte for byte, and nothing is both
// a query and an answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/lan_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LanAnswer a;
    const bool query = IsLanQuery(data, size);
    if (!DecodeLanAnswer(data, size, a)) return 0;
    if (query) std::abort();
    std::vector<uint8_t> out;
    if (!EncodeLanAnswer(a, out) || out.size() != size || std::memcmp(out.data(), data, size) != 0) std::abort();
    return 0;
}
