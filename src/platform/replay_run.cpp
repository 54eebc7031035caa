#include "platform/replay_run.h"

#include <algorithm>

#include "app/online_start.h"
#include "core/memory_store.h"
#include "core/runtime.h"
#include "core/settings_file.h"
#include "core/stats_file.h"
#include "roster/save.h"

namespace {

// The files of the data folder that change the run: the save file and those
// beside it (its backup, the damaged copies kept), as this run finds them.
void CaptureStore(FileStore& files, ReplayFile& start, bool claim) {
    std::vector<std::string> names = files.Names(kSaveFile);
    if (std::find(names.begin(), names.end(), kSaveFile) == names.end()) names.push_back(kSaveFile);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        FileRead f = files.Read(name);
        if (f.Ok()) start.files.push_back({name, f.text, false, ""});
        else if (!f.Missing()) start.files.push_back({name, "", true, f.error});
    }
    if (claim) start.heldElsewhere = files.Claim();
}
}  // namespace

bool LoadReplay(Options& o, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "replay " + o.replay + ": " + why;
        return false;
    };
    FileRead in = ReadRegularFile(o.replay, kMaxReplayBytes);
    if (in.Missing()) return fail("no such file");
    if (!in.Ok()) return fail(in.error);
    std::string why;
    if (!ParseReplay(in.text, o.replayed, why)) return fail(why);
    UseReplayStart(o);
    for (auto& [frame, path] : o.screenshots)
        if (frame >= o.frames)
            return fail("--screenshot: frame " + std::to_string(frame) + " is past the replay's last frame, " +
                        std::to_string(o.frames - 1));
    return true;
}

void UseReplayStart(Options& o) {
    const ReplayFile& r = o.replayed;
    o.seed = r.seed;
    o.room = r.room;
    o.sets = r.sets;
    o.displayW = r.displayW;
    o.displayH = r.displayH;
    o.windowed = r.windowed;
    o.frames = r.frames;
    o.bot = false;  // its keys are among the events, and the partners' too
    o.botPartners = r.partners;
    o.partnerSkins = r.partnerSkins;
    o.settingsFile.clear();  // the settings come with the replay's files
}

std::unique_ptr<FileStore> ReplayStore(const ReplayFile& r) {
    auto store = std::make_unique<MemoryFileStore>();
    for (const auto& f : r.files) {
        if (f.unreadable) store->unreadable[f.name] = f.why;
        else store->Write(f.name, f.text);
    }
    store->heldElsewhere = r.heldElsewhere;
    return store;
}

ReplayFile RunStart(const Options& o, Runtime& rt, bool claim) {
    ReplayFile start;
    start.seed = o.seed;
    start.room = o.room;
    rt.window->DisplaySize(start.displayW, start.displayH);
    start.windowed = o.windowed;
    start.bot = o.bot;
    if (o.botPartners >= 0 || !o.partnerSkins.empty()) {
        start.partners = rt.players.BotPartners();
        for (size_t i = 0; i < o.partnerSkins.size() && int(i) < start.partners; ++i)
            start.partnerSkins.push_back(o.partnerSkins[i]);
    }
    start.sets = o.sets;
    CaptureStore(*rt.files, start, claim);
    // The settings the run started with (player 1's keys and the touch keys
    // change what the input means; the shake, what the view shows), whether
    // they came from the data folder or from --settings.
    start.files.push_back({kSettingsFile, FormatSettings(rt.settings, rt.settingsFile.kept), false, ""});
    // The records as they stand, which the trace shows (none: no file, as before there were records).
    if (!rt.records.characters.empty())
        start.files.push_back({kStatsFile, FormatRecords(rt.records, rt.statsFile.kept), false, ""});
    return start;
}

bool RunTapes::Start(const Options& o, Runtime& rt, std::string& error) {
    o_ = &o;
    if (!o.replay.empty()) {
        replayer_ = std::make_unique<Replayer>(o.replayed);
        return true;
    }
    // An online run's recording is of its final frames (platform/online_run).
    if (o.record.empty() || o.Online()) return true;
    return recorder_.Open(o.record, RunStart(o, rt), error);
}

void RunTapes::BeforeFrame(long frame, Runtime& rt) {
    if (!replayer_) return;
    // An online match's replay begins as every machine began the match.
    if (frame == 0 && o_->replayed.online) {
        const ReplayFile& r = o_->replayed;
        ::Start s;
        s.seed = r.onlineSeed;
        s.sets = r.onlineSets;
        for (size_t i = 0; i < r.onlineSeats.size(); ++i) {
            const ReplayFile::OnlineSeat& seat = r.onlineSeats[i];
            s.seats.push_back(WireSeat{int(i) + 1, seat.peer, seat.local, seat.skin, true, false});
        }
        if (!EnterOnlineMatch(rt, s, r.onlineSelf, startError_)) startError_ = "the online match's start: " + startError_;
    }
    replayer_->Feed(frame, rt.input);
}

bool RunTapes::AfterFrame(long frame, Runtime& rt, const FrameReport& report, std::string& error) {
    recorder_.FrameDone(rt, report);
    clock_.FrameDone(frame, rt);
    if (!startError_.empty()) {
        error = "replay " + o_->replay + ": " + startError_;
        return false;
    }
    if (!replayer_ || !o_->verify) return true;
    std::string why;
    if (replayer_->Check(frame, rt, report, why)) return true;
    error = "replay " + o_->replay + ": " + why;
    return false;
}

bool RunTapes::End(long framesRun, Runtime& rt, std::string& error) {
    if (replayer_ && o_->verify && framesRun < replayer_->Frames()) {
        error = "replay " + o_->replay + ": the game quit after " + std::to_string(framesRun) +
                " frames; the recording runs " + std::to_string(replayer_->Frames());
        return false;
    }
    return recorder_.Finish(rt, error);
}

std::string RunTapes::VerifiedText(long framesRun) const {
    const std::string head = "replay " + o_->replay + ": ";
    std::string text = head + std::to_string(framesRun) + " frames, every checkpoint as recorded\n";
    if (clock_.Matches().empty()) return text + head + "no match reached the joust\n";
    int n = 0;
    for (const MatchTime& m : clock_.Matches()) text += head + "match " + std::to_string(++n) + " " + MatchLine(m) + "\n";
    return text;
}
