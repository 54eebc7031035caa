/*
 * Converts the best splits to and from JSON text and moves them between the runtime and their
 * file. Loading also decides whether saving is allowed: a file that cannot be read or parsed
 * clears bestSplitsKept, which SaveBestSplits checks before it writes.
 */
#include "match/best_splits.h"

#include <nlohmann/json.hpp>

namespace {
constexpr size_t kMaxSplits = 10;       // the teams of a tournament
constexpr long kMaxSplitFrames = 2147483647;

bool Fail(std::string& error, const std::string& why) {
    error = std::string(kSplitsFile) + ": " + why;
    return false;
}
}  // namespace

bool ParseBestSplits(const std::string& text, BestSplits& out, std::string& error) {
    using nlohmann::json;
    // With exceptions turned off, malformed text comes back as a discarded value.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(error, "not valid JSON");
    if (!j.is_object() || j.size() != 1 || !j.contains("splits") || !j["splits"].is_object())
        return Fail(error, "is not an object with \"splits\" alone");
    // Filled apart from `out`, so a failure halfway through leaves the caller's splits as they
    // were.
    BestSplits best{};
    for (auto& [key, list] : j["splits"].items()) {
        size_t skin = 0;
        // At most two digits and no leading zero, so std::stoul cannot throw and no two spellings
        // name the same character: "7" and "15" pass, "07" and "123" do not. "16" passes here and
        // falls to the range test.
        const bool number = !key.empty() && key.size() <= 2 && key.find_first_not_of("0123456789") == std::string::npos &&
                            (key.size() == 1 || key[0] != '0');
        if (number) skin = std::stoul(key);
        if (!number || skin >= best.size()) return Fail(error, json(key).dump() + " is not a roster number from 0 to 15");
        if (!list.is_array() || list.empty() || list.size() > kMaxSplits)
            return Fail(error, key + " is not a list of 1 to 10 times");
        long before = 0;
        for (const json& t : list) {
            // Equal neighbours are allowed: 100, 100 passes, 100, 99 does not. As `before` starts
            // at 0, a negative first time is refused too.
            if (!t.is_number_integer() || t.get<long long>() < before || t.get<long long>() > kMaxSplitFrames)
                return Fail(error, key + ": " + t.dump() + " is not a time in frames after the one before it");
            before = long(t.get<long long>());
            best[skin].push_back(before);
        }
    }
    out = best;
    return true;
}

std::string FormatBestSplits(const BestSplits& best) {
    nlohmann::json splits = nlohmann::json::object();
    // Characters without splits are left out, because the parser refuses an empty list.
    for (size_t i = 0; i < best.size(); ++i)
        if (!best[i].empty()) splits[std::to_string(i)] = best[i];
    return nlohmann::json{{"splits", splits}}.dump() + "\n";
}

void LoadBestSplits(Runtime& rt) {
    if (rt.bestSplitsRead) return;
    // Set before the read, so a failed one is not tried or reported again.
    rt.bestSplitsRead = true;
    FileRead f = rt.files->Read(kSplitsFile);
    if (f.Missing()) return;
    std::string error;
    if (!f.Ok()) error = std::string(kSplitsFile) + " cannot be read (" + f.error + ")";
    else if (ParseBestSplits(f.text, rt.bestSplits, error)) return;
    rt.bestSplitsKept = false;
    rt.Tell(error + "; the best splits are kept for this run only");
}

void SaveBestSplits(Runtime& rt) {
    // A player who never turned the timer on finds no file of it in the folder.
    if (!rt.settings.timer || !rt.bestSplitsKept || !rt.files->Claim().empty()) return;
    const std::string text = FormatBestSplits(rt.bestSplits);
    // The direct write is the fallback when the deferred one is not accepted.
    if (!rt.files->WriteLater(kSplitsFile, text)) rt.files->Write(kSplitsFile, text);
}
