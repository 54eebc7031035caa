// The records reader: any bytes in stats.json's place. A file that is
// refused gives no records and a one-line reason; one that is read is
// written back so that it reads again as the very same records, unknown
// keys and all.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/stats_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    RecordsRead r = ParseRecords(text);
    if (!r.ok) {
        if (r.error.empty() || r.error.find('\n') != std::string::npos || !r.records.characters.empty()) std::abort();
        return 0;
    }
    std::string written = FormatRecords(r.records, r.kept);
    RecordsRead back = ParseRecords(written);
    if (!back.ok || back.records.characters != r.records.characters) std::abort();
    if (FormatRecords(back.records, back.kept) != written) std::abort();
    // A match added keeps the file readable.
    for (auto& [name, rec] : back.records.characters) {
        KnightCounts c;
        c.frames = c.unhorsed = kMaxCount;
        AddMatch(rec, c, true, 11);
    }
    if (!ParseRecords(FormatRecords(back.records, back.kept)).ok) std::abort();
    return 0;
}
