#include "roster/save.h"

#include "core/damaged_copy.h"
#include "core/runtime.h"
#include "core/write_outcomes.h"
#include "roster/save_format.h"

namespace {
const std::string kBackup = std::string(kSaveFile) + ".bak";
const std::string kInMemory = "progress is kept in memory for this run only";

// A write that failed for want of permission (or on a read-only disk) is the
// folder's; any other leaves progress in memory all the same.
ProgressNotice WriteFailure(const std::string& error) {
    const bool folder = error.find("ermission denied") != std::string::npos ||
                        error.find("ead-only file system") != std::string::npos;
    return folder ? ProgressNotice::FolderUnwritable : ProgressNotice::HeldInMemory;
}

std::string Path(const Runtime& rt, const std::string& name) { return rt.files->Where(name); }

void MainWritten(Runtime& rt, const WriteOutcome& o);
void BackupWritten(Runtime& rt, const WriteOutcome& o);

// The first save or load of a run claims the folder; a second copy of the
// game on the same folder plays on without writing.
void Claim(Runtime& rt) {
    SaveState& s = rt.save;
    // How the writes carried out since the last frame went, before anything reads the state.
    TakeWriteOutcomes(rt);
    if (s.claimed) return;
    s.claimed = true;
    WatchWrites(rt, kSaveFile, &MainWritten);
    WatchWrites(rt, kBackup, &BackupWritten);
    std::string why = rt.files->Claim();
    if (!why.empty()) {
        s.blocked = why;
        rt.Tell(why + "; this copy plays without saving, and " + kInMemory, ProgressNotice::AnotherCopy);
    }
}

// From now on this run does not write the save file; memory holds the progress.
void Block(Runtime& rt, const std::string& why) {
    rt.save.blocked = why;
    rt.save.memoryAhead = true;
}

// The backup's values, when it is there and complete. A backup that cannot
// be read is left alone for the rest of the run.
bool ReadBackup(Runtime& rt, SaveValues& out) {
    SaveState& s = rt.save;
    FileRead b = rt.files->Read(kBackup);
    s.backupChecked = true;
    s.backupText.clear();
    if (b.Missing()) return false;
    if (!b.Ok()) {
        s.backupBlocked = true;
        rt.Tell("cannot read the backup " + Path(rt, kBackup) + " (" + b.error + "); it is left as it is");
        return false;
    }
    s.backupText = b.text;
    out = ParseSave(b.text);
    if (!out.Complete()) {
        rt.Tell("the backup " + Path(rt, kBackup) + " is damaged as well; it was not used");
        return false;
    }
    return true;
}

// A damaged save file is kept aside before anything replaces it; when that
// fails it is not replaced at all in this run.
void KeepDamaged(Runtime& rt, const std::string& text, int bad, const std::string& valuesNote) {
    if (rt.save.damagedKept == text) return;  // read again before it was replaced: kept already
    std::string kept, error;
    std::string head = "the save file " + Path(rt, kSaveFile) + " is damaged (" + std::to_string(bad) + " of " +
                       std::to_string(kSaveValues) + " values unreadable)" + valuesNote;
    if (!rt.save.blocked.empty()) {
        // This run writes nothing (another copy has the folder): the file stays as it is.
        rt.save.damagedKept = text;
        rt.Tell(head + "; it is left as it is");
        return;
    }
    if (KeepDamagedCopy(*rt.files, kSaveFile, text, kept, error)) {
        rt.save.damagedKept = text;
        rt.Tell(head + "; a copy of it was kept as " + Path(rt, kept), ProgressNotice::DamagedKeptAside);
        return;
    }
    Block(rt, "the damaged save file could not be kept aside");
    rt.Tell(head + "; a copy of it could not be kept (" + error + "), so it is left as it is, and " + kInMemory,
            ProgressNotice::HeldInMemory);
}

void SayUnreadable(Runtime& rt, const std::string& why, bool fromBackup) {
    rt.Tell("cannot read the save file " + Path(rt, kSaveFile) + " (" + why + "); " +
                (fromBackup ? "progress was taken from its backup " + Path(rt, kBackup) + "; " : std::string()) +
                "the file is left as it is, and " + kInMemory,
            ProgressNotice::HeldInMemory);
}

// Before the first write of a run that has not read the save file: a file
// that cannot be read is never written over, a damaged one is kept aside.
bool MayReplaceSave(Runtime& rt) {
    SaveState& s = rt.save;
    if (s.mainChecked) return s.blocked.empty();
    s.mainChecked = true;
    FileRead m = rt.files->Read(kSaveFile);
    if (m.Missing()) return true;
    if (!m.Ok()) {
        Block(rt, "the save file cannot be read");
        SayUnreadable(rt, m.error, false);
        return false;
    }
    SaveValues v = ParseSave(m.text);
    if (v.Complete()) {
        s.mainGood = true;
        s.mainText = m.text;
        return true;
    }
    KeepDamaged(rt, m.text, v.bad, "");
    return s.blocked.empty();
}

// The good file about to be replaced becomes the backup (unless the backup
// already holds it, or cannot be read and so is left alone).
void KeepBackup(Runtime& rt) {
    SaveState& s = rt.save;
    if (!s.mainGood) return;
    if (!s.backupChecked) {
        SaveValues unused;
        ReadBackup(rt, unused);
    }
    if (s.backupBlocked || s.backupText == s.mainText) return;
    s.backupText = s.mainText;
    if (rt.files->WriteLater(kBackup, s.mainText)) return;
    WriteOutcome o{kBackup, true, {}};
    o.ok = rt.files->Write(kBackup, s.mainText, o.error);
    BackupWritten(rt, o);
}

void BackupWritten(Runtime& rt, const WriteOutcome& o) {
    SaveState& s = rt.save;
    if (o.ok) {
        s.backupFailing = false;
        return;
    }
    s.backupText.clear();  // not there: the next save tries it again
    if (!s.backupFailing) rt.Tell("cannot write the backup " + Path(rt, kBackup) + " (" + o.error + ")");
    s.backupFailing = true;
}

// A write of the save file is taken as done when it is asked for; one that
// then fails leaves memory ahead of the file, and every load keeps memory.
void MainWritten(Runtime& rt, const WriteOutcome& o) {
    SaveState& s = rt.save;
    if (o.ok) {
        if (s.writeFailing) {
            rt.Tell("the save file " + Path(rt, kSaveFile) + " is written again");
            rt.notices.Settle(ProgressNotice::HeldInMemory);
            rt.notices.Settle(ProgressNotice::FolderUnwritable);
        }
        s.writeFailing = false;
        return;
    }
    s.memoryAhead = true;
    s.mainGood = false;
    if (!s.writeFailing)
        rt.Tell("cannot write the save file " + Path(rt, kSaveFile) + " (" + o.error +
                    "); progress is kept in memory for the rest of this run",
                WriteFailure(o.error));
    s.writeFailing = true;
}
}  // namespace

std::string SaveText(const Runtime& rt) { return FormatSave(rt.g); }

void SaveGame(Runtime& rt) {
    rt.Log("saving...");
    Claim(rt);
    SaveState& s = rt.save;
    if (!s.blocked.empty() || !MayReplaceSave(rt)) {
        s.memoryAhead = true;
        return;
    }
    KeepBackup(rt);
    std::string text = SaveText(rt);
    s.mainGood = true;
    s.mainText = text;
    s.memoryAhead = false;
    if (rt.files->WriteLater(kSaveFile, text)) return;
    WriteOutcome o{kSaveFile, true, {}};
    o.ok = rt.files->Write(kSaveFile, text, o.error);
    MainWritten(rt, o);
}

void LoadGame(Runtime& rt) {
    Claim(rt);
    SaveState& s = rt.save;
    if (s.memoryAhead) {
        // The file lacks progress that memory holds: memory stands. A write
        // that failed is tried again (there may be room on the disk by now).
        RecountBeaten(rt.g);
        if (s.blocked.empty()) SaveGame(rt);
        return;
    }
    FileRead m = rt.files->Read(kSaveFile);
    s.mainChecked = true;
    SaveValues backup;
    if (!m.Ok()) {
        rt.Log("SAVEGAME NOT FOUND");
        bool fromBackup = ReadBackup(rt, backup);
        if (fromBackup) ApplySave(rt.g, backup);
        if (m.Missing()) {
            // Only a file that is not there is a first start (or a lost file, when the backup is there).
            if (fromBackup)
                rt.Tell("the save file " + Path(rt, kSaveFile) + " is missing; progress was restored from its backup " +
                    Path(rt, kBackup));
            SaveGame(rt);
            return;
        }
        Block(rt, "the save file cannot be read");
        SayUnreadable(rt, m.error, fromBackup);
        return;
    }
    rt.Log("savegame found!");
    SaveValues v = ParseSave(m.text);
    if (v.Complete()) {
        ApplySave(rt.g, v);
        s.mainGood = true;
        s.mainText = m.text;
        return;
    }
    s.mainGood = false;
    int bad = v.bad;
    bool filled = ReadBackup(rt, backup);
    if (filled)
        for (size_t i = 0; i < v.ok.size(); ++i)
            if (!v.ok[i]) {
                v.ok[i] = true;
                v.value[i] = backup.value[i];
            }
    ApplySave(rt.g, v);
    KeepDamaged(rt, m.text, bad,
                filled ? "; those values were taken from its backup " + Path(rt, kBackup)
                       : "; those values keep their current setting");
}

void DeleteGame(Runtime& rt) {
    Globals& g = rt.g;
    g.lastskin1 = 0;
    for (int i = 0; i < Globals::kRosterSize; ++i) g.skinunlocked[size_t(i)] = i < 2 ? 1 : 0;
    for (auto& b : g.charbeat) b = 0;
    g.charactersbeaten = 0;
    SaveGame(rt);
}
