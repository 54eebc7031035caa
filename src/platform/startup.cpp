#include "platform/startup.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/sprites.h"
#include "platform/program_clock.h"
#include "platform/sdl_renderer.h"

namespace {
// Time spent making textures between two title frames, at most.
constexpr double kUploadPerFrame = 0.004;  // s

}  // namespace

std::vector<int> RoomImages(const std::string& room) {
    // The images of the manifests a room never shows; any image still
    // asked for is loaded on use.
    static const std::vector<std::string> kTitleOnly = {"title"};
    static const std::vector<std::string> kArenaOnly = {"arena", "dressing", "select"};
    const std::vector<std::string>& notShown = room == "start" ? kArenaOnly : kTitleOnly;
    std::vector<int> ids;
    for (int i = 0; i < Sprites().Count(); ++i)
        if (std::find(notShown.begin(), notShown.end(), Sprites().Get(i).manifest) == notShown.end()) ids.push_back(i);
    return ids;
}

std::vector<int> FirstRoomImages(const std::string& firstRoom) {
    std::vector<int> ids;
    if (firstRoom != "start") ids = RoomImages(firstRoom);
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

std::unique_ptr<QueuedArt> QueueArt(double rasterScale, const std::string& firstRoom) {
    return QueuedArt::Start(rasterScale, true, FirstRoomImages(firstRoom), RoomImages(firstRoom), firstRoom == "start");
}

StartLoader::StartLoader(SdlRenderer& gfx, const std::string& firstRoom, std::unique_ptr<QueuedArt> art)
    : gfx_(gfx), titleFirst_(firstRoom == "start"), room_(firstRoom) {
    if (art) gfx_.StartLoading(std::move(art));
    else gfx_.StartLoading(RoomImages(firstRoom));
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
        return gfx_.LoadNow(FirstRoomImages(room_), error) && CheckAll(error);
    }
    // The title's first frames show little of its art: every image is
    // rasterised and checked now, and made into a texture on first use or
    // between frames.
    return gfx_.WaitRastered(FirstRoomImages("start"), error);
}

bool StartLoader::BetweenFrames(const Runtime& rt, std::string& error) {
    if (rt.world.Room() != room_) {
        // A room's art is ready before its first frame is drawn; the art
        // only the room left shows is let go.
        room_ = rt.world.Room();
        if (!done_ && !CheckAll(error)) return false;
        done_ = true;
        std::vector<int> shown = RoomImages(room_), gone;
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
