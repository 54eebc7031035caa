#include "platform/startup.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/sprites.h"
#include "match/game.h"
#include "platform/drawn_scales.h"
#include "platform/program_clock.h"
#include "platform/sdl_renderer.h"

namespace {
// Time spent making textures between two title frames, at most.
constexpr double kUploadPerFrame = 0.004;  // s
// The on-screen keys' images, shown only while those keys are.
constexpr std::string_view kTouchKeys[] = {"sGUIvkleft", "sGUIvkright", "sGUIvkjump", "sGUIvkactive", "sGUIvkpause"};
// The match's own banners and panels, which the select screen never shows.
constexpr std::string_view kMatchOnly[] = {"sGUISettingsBG",   "sGUIPauseButton", "sGUINewTeam",
                                           "sGUIYouWin",       "sGUITeamDefeated", "sGUIPaused",
                                           "sGUIWaveDefeated", "sGUIEnemyBeaten"};
// Images of the arena's manifests that the title shows too (the records' trophy).
constexpr std::string_view kTitleBorrows[] = {"sGold3"};
bool Among(const std::string& name, const std::string_view* begin, const std::string_view* end) {
    return std::find(begin, end, name) != end;
}

}  // namespace

ArtScene SceneOf(Runtime& rt) {
    if (rt.world.Room() == "start") return ArtScene::Title;
    const oGame* g = rt.world.First<oGame>();
    // A room started with the same characters goes straight into the match.
    if ((g && g->started) || !Globals::Set(rt.g.choosecharacter)) return ArtScene::Match;
    return ArtScene::Select;
}

ArtScene FirstScene(const std::string& room, const std::vector<std::pair<std::string, std::string>>& sets) {
    if (room == "start") return ArtScene::Title;
    bool choose = true;
    for (const auto& [name, value] : sets)
        if (name == "choosecharacter") choose = value != "0";
    return choose ? ArtScene::Select : ArtScene::Match;
}

bool TouchKeysOn(const Runtime& rt) { return TouchKeysShown(rt.settings, rt.input.TouchSeen()); }

std::vector<int> SceneImages(ArtScene scene, bool touchKeys) {
    // The images of the manifests a scene never shows; any image still
    // asked for is loaded on use. The select screen's own images come back
    // when it does (from the frame cache).
    static const std::vector<std::string> kTitle = {"arena", "dressing", "select"};
    static const std::vector<std::string> kSelect = {"title"};
    static const std::vector<std::string> kMatch = {"title", "select"};
    const std::vector<std::string>& notShown =
        scene == ArtScene::Title ? kTitle : scene == ArtScene::Select ? kSelect : kMatch;
    std::vector<int> ids;
    for (int i = 0; i < Sprites().Count(); ++i) {
        const SpriteInfo& s = Sprites().Get(i);
        // Drawn only multiplied into the picture (from a raster of its own): no texture of its own.
        if (LargestDrawnScale(s.name) == 0) continue;
        if (!touchKeys && Among(s.name, std::begin(kTouchKeys), std::end(kTouchKeys))) continue;
        if (scene == ArtScene::Select && Among(s.name, std::begin(kMatchOnly), std::end(kMatchOnly))) continue;
        const bool borrowed = scene == ArtScene::Title && Among(s.name, std::begin(kTitleBorrows), std::end(kTitleBorrows));
        if (borrowed || std::find(notShown.begin(), notShown.end(), s.manifest) == notShown.end()) ids.push_back(i);
    }
    return ids;
}

std::vector<int> FirstSceneImages(ArtScene first) {
    std::vector<int> ids;
    if (first != ArtScene::Title) ids = SceneImages(first);
    else
        for (int i = 0; i < Sprites().Count(); ++i)
            if (Sprites().Get(i).manifest == "title") ids.push_back(i);
    // The largest first: the last to finish then is a small one.
    std::stable_sort(ids.begin(), ids.end(), [](int a, int b) {
        const SpriteInfo &x = Sprites().Get(a), &y = Sprites().Get(b);
        return x.w * x.h * x.frames > y.w * y.h * y.frames;
    });
    return ids;
}

std::unique_ptr<QueuedArt> QueueArt(double rasterScale, ArtScene first) {
    return QueuedArt::Start(rasterScale, true, FirstSceneImages(first), SceneImages(first), first == ArtScene::Title);
}

StartLoader::StartLoader(SdlRenderer& gfx, ArtScene first, std::unique_ptr<QueuedArt> art)
    : gfx_(gfx), titleFirst_(first == ArtScene::Title), scene_(first) {
    if (art) gfx_.StartLoading(std::move(art));
    else gfx_.StartLoading(SceneImages(first));
}

bool StartLoader::CheckAll(std::string& error) {
    std::vector<int> every(size_t(Sprites().Count()));
    for (int i = 0; i < Sprites().Count(); ++i) every[size_t(i)] = i;
    return gfx_.WaitRastered(every, error);
}

bool StartLoader::FirstRoomReady(std::string& error) {
    if (!titleFirst_) {
        // The arena's images are made into textures as they come, then
        // every other image is checked.
        done_ = true;
        return gfx_.LoadNow(FirstSceneImages(scene_), error) && CheckAll(error);
    }
    // The title's first frames show little of its art: every image is
    // rasterised and checked now, and made into a texture on first use or
    // between frames.
    return gfx_.WaitRastered(FirstSceneImages(ArtScene::Title), error);
}

bool StartLoader::BetweenFrames(Runtime& rt, std::string& error) {
    if (SceneOf(rt) != scene_ || TouchKeysOn(rt) != touchKeys_) {
        // A scene's art is ready before its first frame is drawn; the art
        // only the scene left shows is let go.
        scene_ = SceneOf(rt);
        touchKeys_ = TouchKeysOn(rt);
        if (!done_ && !CheckAll(error)) return false;
        done_ = true;
        std::vector<int> shown = SceneImages(scene_, touchKeys_), gone;
        for (int i = 0, k = 0; i < Sprites().Count(); ++i) {
            if (k < int(shown.size()) && shown[size_t(k)] == i) ++k;
            else gone.push_back(i);
        }
        gfx_.Release(gone);
        malloc_trim(0);  // what the textures and their pixels held goes back to the system first
        return gfx_.LoadNow(shown, error);
    }
    if (done_) return true;
    if (gfx_.UploadReady(kUploadPerFrame) == 0) done_ = true;
    return gfx_.LoadNow({}, error);
}

void StartupMark(const char* what) {
    static const bool on = [] {
        const char* v = std::getenv("TF_STARTUP_TIME");
        return v && std::string(v) == "steps";
    }();
    if (!on) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProgramStart()).count();
    std::fprintf(stderr, "tiltfeather: %7.1f ms %s\n", ms, what);
}

void ReportFirstFrame() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    if (!std::getenv("TF_STARTUP_TIME")) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProgramStart()).count();
    std::fprintf(stderr, "tiltfeather: first frame presented after %.1f ms\n", ms);
}
