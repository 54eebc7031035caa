#pragma once

// Frames between checkpoints of a run's state: a replay's, and an online
// match's (whose machines compare theirs).
constexpr long kCheckpointEvery = 60;
// Whether frame `frame` (0 the first) ends with a checkpoint.
inline bool CheckpointDue(long frame) { return (frame + 1) % kCheckpointEvery == 0; }
