/*
 * Loads the asset tables early on one thread, whose result a single future carries to whoever
 * needs the tables.
 */
#include "platform/early_assets.h"

#include <future>

namespace {
// The thread's fault, or empty.
std::future<std::string> reading;
}  // namespace

void StartReadingAssets(const RunSettings& s) {
    if (reading.valid()) return;
    reading = std::async(std::launch::async, [s] {
        std::string error;
        return LoadAssetTables(s, error) ? std::string() : error;
    });
}

bool AssetsRead(const RunSettings& s, std::string& error) {
    if (reading.valid()) {
        // get() empties the future, so a later call skips this branch and only calls
        // LoadAssetTables.
        error = reading.get();
        if (!error.empty()) return false;
    }
    return LoadAssetTables(s, error);
}

void FinishReadingAssets() {
    if (reading.valid()) reading.wait();
}
