/*
 * Routes finished file writes to the callback registered under the file's name, on the thread that
 * calls TakeWriteOutcomes.
 */
#include "core/write_outcomes.h"

#include "core/runtime.h"

void WatchWrites(Runtime& rt, const std::string& name, WriteWatcher watcher) {
    for (auto& [n, w] : rt.writeWatchers)
        if (n == name) return;
    rt.writeWatchers.emplace_back(name, watcher);
}

void TakeWriteOutcomes(Runtime& rt) {
    if (!rt.files) return;
    rt.files->TakeOutcomes(rt.writeOutcomes);
    for (const WriteOutcome& o : rt.writeOutcomes)
        for (auto& [n, w] : rt.writeWatchers)
            if (n == o.name) w(rt, o);
    // Outcomes whose name matched no watcher are dropped here too.
    rt.writeOutcomes.clear();
}
