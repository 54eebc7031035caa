#include "platform/startup.h"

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

std::vector<int> FirstRoomImages(const std::string& firstRoom) {
    std::vector<int> ids;
    for (int i = 0; i < Sprites().Count(); ++i)
        if (firstRoom != "start" || Sprites().Get(i).manifest == "title") ids.push_back(i);
    // The largest first: the last to finish then is a small one.
    std::stable_sort(ids.begin(), ids.end(), [](int a, int b) {
        const SpriteInfo &x = Sprites().Get(a), &y = Sprites().Get(b);
        return x.w * x.h * x.frames > y.w * y.h * y.frames;
    });
    return ids;
}

std::unique_ptr<QueuedArt> QueueArt(double rasterScale, const std::string& firstRoom) {
    return QueuedArt::Start(rasterScale, true, FirstRoomImages(firstRoom));
}

StartLoader::StartLoader(SdlRenderer& gfx, const std::string& firstRoom, std::unique_ptr<QueuedArt> art)
    : gfx_(gfx), titleFirst_(firstRoom == "start") {
    if (art) gfx_.StartLoading(std::move(art));
    else gfx_.StartLoading(FirstRoomImages(firstRoom));
}

bool StartLoader::FirstRoomReady(std::string& error) {
    if (!titleFirst_) {
        done_ = true;
        return gfx_.Preload(error);
    }
    // The title's first frames show little of its art: every image is
    // rasterised and checked now, and made into a texture on first use or
    // between frames.
    return gfx_.WaitRastered(FirstRoomImages("start"), error);
}

bool StartLoader::BetweenFrames(const Runtime& rt, std::string& error) {
    if (done_) return true;
    if (rt.world.Room() != "start") {
        done_ = true;
        return gfx_.Preload(error);
    }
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
