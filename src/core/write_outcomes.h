#pragma once
#include <string>

#include "core/platform_if.h"

struct Runtime;

// What a file's owner does when a write of it, carried out behind the frame,
// has gone well or failed (say so, keep progress in memory).
using WriteWatcher = void (*)(Runtime& rt, const WriteOutcome& outcome);

// Names the watcher of a file's writes (once; later calls for it do nothing).
void WatchWrites(Runtime& rt, const std::string& name, WriteWatcher watcher);
// Hands every outcome the file store has for this run to its file's watcher.
void TakeWriteOutcomes(Runtime& rt);
