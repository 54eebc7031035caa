#pragma once
#include <memory>
#include <string>
#include <vector>

class SdlRenderer;
struct QueuedArt;
struct Runtime;

// The images the first room shows: the title's, or every image for the arena.
std::vector<int> FirstRoomImages(const std::string& firstRoom);
// Starts rasterising every image at `rasterScale`, the first room's first
// (the image table must be read): done before the window opens, so that the
// two overlap.
std::unique_ptr<QueuedArt> QueueArt(double rasterScale, const std::string& firstRoom);

// The windowed start: the images the first room shows are rasterised (on
// the worker pool) before its first frame, the others behind it while the
// title runs, a little of them made into textures between frames. The
// arena does not start before all its art is ready.
class StartLoader {
public:
    StartLoader(SdlRenderer& gfx, const std::string& firstRoom, std::unique_ptr<QueuedArt> art);
    // Waits for what the first room needs. False with a message on a broken image.
    bool FirstRoomReady(std::string& error);
    // Between frames: more textures, or all of them once the title is left.
    bool BetweenFrames(const Runtime& rt, std::string& error);

private:
    SdlRenderer& gfx_;
    bool titleFirst_;
    bool done_ = false;
};

// With TF_STARTUP_TIME set, prints the time from the program's start (its
// static initialisation) to its first presented frame, on stderr.
void ReportFirstFrame();
// With TF_STARTUP_TIME=steps, also prints the time of each step of the start.
void StartupMark(const char* what);
