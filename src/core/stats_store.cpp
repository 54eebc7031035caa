/*
 * Keeps the run's records in step with their JSON file. Loading clears the run's state, then fills
 * it from the file; a file that cannot be read, claimed or copied aside leaves a reason in
 * `blocked`, and saving does nothing while that reason stands. A save goes through the file store,
 * later or at once, with one handler for the outcome.
 */
#include "core/stats_store.h"

#include "core/damaged_copy.h"
#include "core/runtime.h"
#include "core/write_outcomes.h"

namespace {
std::string Path(const Runtime& rt) { return rt.files->Where(kStatsFile); }

void RecordsWritten(Runtime& rt, const WriteOutcome& o) {
    StatsFileState& st = rt.statsFile;
    if (o.ok) {
        if (st.failing) rt.Tell("the records file " + Path(rt) + " is written again");
        st.failing = false;
        return;
    }
    // Only the first failure in a row is told; a success clears the flag, so a new failure is told
    // again.
    if (!st.failing)
        rt.Tell("cannot write the records file " + Path(rt) + " (" + o.error + "); the records are kept for this run only");
    st.failing = true;
}

bool Claimed(Runtime& rt) {
    StatsFileState& st = rt.statsFile;
    // The claim is asked for again on each call until it gives a reason, which then holds until
    // the next load.
    if (st.blocked.empty()) st.blocked = rt.files->Claim();
    return st.blocked.empty();
}
}  // namespace

void LoadRecords(Runtime& rt) {
    StatsFileState& st = rt.statsFile;
    rt.records = Records{};
    st = StatsFileState{};
    FileRead f = rt.files->Read(kStatsFile);
    if (f.Missing()) return;
    if (!f.Ok()) {
        st.blocked = "the records file cannot be read";
        rt.Tell("cannot read the records file " + Path(rt) + " (" + f.error +
                "); it is left as it is, and this run keeps its records in memory");
        return;
    }
    RecordsRead r = ParseRecords(f.text);
    if (r.ok) {
        rt.records = std::move(r.records);
        st.kept = std::move(r.kept);
        return;
    }
    const std::string head = "the records file " + Path(rt) + " is damaged (" + r.error + ")";
    if (!Claimed(rt)) {
        rt.Tell(head + "; it is left as it is, and the records start again for this run");
        return;
    }
    std::string kept, error;
    // The copy must come before the save below, which would overwrite the damaged text.
    if (!KeepDamagedCopy(*rt.files, kStatsFile, f.text, kept, error)) {
        st.blocked = "the damaged records file could not be kept aside";
        rt.Tell(head + "; a copy of it could not be kept (" + error +
                "), so it is left as it is, and this run keeps its records in memory");
        return;
    }
    rt.Tell(head + "; a copy of it was kept as " + rt.files->Where(kept) + ", and the records start again");
    SaveRecords(rt);
}

void SaveRecords(Runtime& rt) {
    if (!Claimed(rt)) return;
    WatchWrites(rt, kStatsFile, &RecordsWritten);
    std::string text = FormatRecords(rt.records, rt.statsFile.kept);
    if (rt.files->WriteLater(kStatsFile, text)) return;
    // Not taken for later: written at once, with the outcome given to the same handler.
    WriteOutcome o{kStatsFile, true, {}};
    o.ok = rt.files->Write(kStatsFile, text, o.error);
    RecordsWritten(rt, o);
}
