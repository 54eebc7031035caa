/*
 * Writes the text under the next number, reads it back to compare, and removes old copies only
 * after the two match, so a failed write costs no earlier copy.
 */
#include "core/damaged_copy.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/platform_if.h"
#include "core/strict_number.h"

namespace {
constexpr size_t kDamagedKept = 5;  // copies of damaged files kept; older ones are removed
}  // namespace

bool KeepDamagedCopy(FileStore& files, const std::string& name, const std::string& text, std::string& kept,
                     std::string& error) {
    const std::string prefix = name + ".damaged-";
    std::vector<int64_t> numbers;
    // A suffix that does not parse within the range is skipped, so such a file is neither counted
    // nor removed.
    for (const std::string& n : files.Names(prefix))
        if (auto k = strict::Whole(std::string_view(n).substr(prefix.size()), 1, int64_t(1) << 40))
            numbers.push_back(*k);
    std::sort(numbers.begin(), numbers.end());
    // One past the highest, not the first gap: 3 and 7 give 8.
    int64_t next = numbers.empty() ? 1 : numbers.back() + 1;
    kept = prefix + std::to_string(next);
    if (!files.Write(kept, text, error)) return false;
    FileRead back = files.Read(kept);
    if (!back.Ok() || back.text != text) {
        error = back.Ok() ? "the copy does not read back the same" : back.error;
        return false;
    }
    numbers.push_back(next);
    while (numbers.size() > kDamagedKept) {
        files.Remove(prefix + std::to_string(numbers.front()));
        numbers.erase(numbers.begin());
    }
    return true;
}
