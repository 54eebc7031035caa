#pragma once
#include <memory>
#include <string>
#include <vector>

class SdlRenderer;
struct QueuedArt;
struct Runtime;

// The images a room may show ("start", the title, or the arena), in order.
std::vector<int> RoomImages(const std::string& room);
// What the first room waits for before it shows: the title's own images,
// or the arena's, the largest first.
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
    // Between frames: more textures; at a change of room, the new room's
    // art made ready and the art only the old one showed let go.
    bool BetweenFrames(const Runtime& rt, std::string& error);

private:
    // Waits for every image to be rasterised and checked.
    bool CheckAll(std::string& error);

    SdlRenderer& gfx_;
    bool titleFirst_;
    std::string room_;  // the room whose art is loaded
    bool done_ = false;
};

// With TF_STARTUP_TIME set, prints the time from the program's start (its
// static initialisation) to its first presented frame, on stderr.
void ReportFirstFrame();
// With TF_STARTUP_TIME=steps, also prints the time of each step of the start.
void StartupMark(const char* what);
