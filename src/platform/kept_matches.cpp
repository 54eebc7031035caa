#include "platform/kept_matches.h"

#include <filesystem>
#include <utility>

#include "core/file_read.h"
#include "core/runtime.h"
#include "platform/replay_run.h"
#include "platform/write_behind.h"

void KeptMatches::Start(const Options& o, Runtime& rt, const std::string& dataDir) {
    if (dataDir.empty() || !o.replay.empty()) return;
    // The folder is not claimed for this: a run that writes nothing leaves
    // nothing there. A copy that finds it held keeps no replays (see Shelve).
    tape_.Open(RunStart(o, rt, false));
    shelf_ = std::make_unique<ReplayShelf>((std::filesystem::path(dataDir) / kReplayFolder).string());
    RefreshList(rt);
}

void KeptMatches::RefreshList(Runtime& rt) {
    listedWrites_ = shelf_->Written().size();
    // Fed as input, so a recording of the run keeps what the list showed.
    std::vector<KeptMatch> list;
    for (const ShelvedReplay& r : ListReplays(shelf_->Dir())) {
        KeptMatch m;
        if (ParseKeptMatchName(r.name, m)) list.push_back(m);
        if (int(list.size()) == kKeptListRoom) break;
    }
    rt.input.KeptListed(list);
}

void KeptMatches::CarryListRequests(Runtime& rt) {
    const std::string keep = std::exchange(rt.keepAsked, {}), watch = std::exchange(rt.watchFileAsked, {});
    if (keep.empty() && watch.empty()) return;
    if (!shelf_) {
        rt.Log("records: this run keeps no replays (no data folder)");
        return;
    }
    if (!keep.empty()) {
        ShelvedReplay r;
        const bool mark = !(ParseReplayName(keep, r) && r.kept);
        std::string now, error;
        if (SetReplayKept(shelf_->Dir(), keep, mark, now, error))
            rt.Log(std::string(mark ? "keep: " : "keep: mark taken off ") + now);
        else
            rt.Tell(error);
        RefreshList(rt);
    }
    if (!watch.empty()) {
        ShelvedReplay r;
        const std::string path = (std::filesystem::path(shelf_->Dir()) / watch).string();
        const FileRead in = ParseReplayName(watch, r) ? ReadRegularFile(path, kMaxReplayBytes) : FileRead{};
        if (in.Ok()) {
            watchText_ = in.text;
            watchReady_ = true;
            rt.Log("watch: " + watch + ", kept in " + shelf_->Dir());
        } else {
            rt.Tell("cannot watch " + path + " (" + (in.Ok() || in.error.empty() ? "no such replay" : in.error) + ")");
        }
    }
}

void KeptMatches::Shelve(Runtime& rt, const std::string& text, const MatchTime& m) {
    // By a match's end the game has claimed the folder (its save was read);
    // a second copy of the game writes nothing there.
    if (!rt.files->Claim().empty()) return;
    shelf_->Put(text, ResultName(m.result), m.frames);
    lastText_ = text;
}

void KeptMatches::AfterFrame(long frame, Runtime& rt, const FrameReport& report) {
    if (rt.watchAsked) {
        rt.watchAsked = false;
        if (shelf_) watchWanted_ = true;
        else rt.Log("watch: this run keeps no replays (no data folder)");
    }
    CarryListRequests(rt);
    if (!shelf_) return;
    if (shelf_->Written().size() != listedWrites_) RefreshList(rt);
    tape_.FrameDone(rt, report);
    clock_.FrameDone(frame, rt);
    // A match over is kept at the next checkpoint, the replay then holding its end.
    if (clock_.Closed() > shelved_ && tape_.AtCheckpoint()) {
        const std::string text = tape_.UpToLastCheckpoint();
        for (; shelved_ < clock_.Closed(); ++shelved_) {
            Shelve(rt, text, clock_.Matches()[size_t(shelved_)]);
        }
    }
    if (watchWanted_ && clock_.Closed() > 0 && shelved_ >= clock_.Closed()) {
        watchWanted_ = false;
        const MatchTime& m = clock_.Matches()[size_t(clock_.Closed() - 1)];
        if (lastText_.empty()) {
            rt.Log("watch: the replay of this match is not kept");
        } else {
            watchReady_ = true;
            watchText_ = lastText_;
            rt.Log("watch: match " + std::to_string(clock_.Closed()) + ", " + MatchLine(m) + ", kept in " +
                   shelf_->Dir());
        }
    }
    Tell(rt);
}

bool KeptMatches::TakeWatch(std::string& text) {
    if (!watchReady_) return false;
    watchReady_ = false;
    text = std::move(watchText_);
    return true;
}

void KeptMatches::End(Runtime& rt) {
    if (!shelf_) return;
    const int matches = int(clock_.Matches().size());
    if (matches > shelved_) {
        const std::string text = tape_.Finish(rt);
        for (; shelved_ < matches; ++shelved_) {
            Shelve(rt, text, clock_.Matches()[size_t(shelved_)]);
        }
    }
    if (!shelf_->Finish(kQuitWriteWait)) {
        rt.Tell("the replay of the last match was not written to " + shelf_->Dir() +
                " in time; the game ends without it");
        (void)shelf_.release();  // its writer may still be in the middle of a write
        return;
    }
    Tell(rt);
}

void KeptMatches::Tell(Runtime& rt) {
    for (const std::string& line : shelf_->TakeLines()) rt.Tell(line);
}
