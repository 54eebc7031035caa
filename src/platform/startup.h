#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SdlRenderer;
struct QueuedArt;
struct Runtime;

// What the picture may show: the title, the select screen (the arena
// behind it), or a match under way.
enum class ArtScene { Title, Select, Match };
ArtScene SceneOf(Runtime& rt);
// The scene a run starts in: its first room and the globals it assigns.
ArtScene FirstScene(const std::string& room, const std::vector<std::pair<std::string, std::string>>& sets);
// Whether the on-screen keys show.
bool TouchKeysOn(const Runtime& rt);
// The images a scene may show, in order (the on-screen keys' when they show).
std::vector<int> SceneImages(ArtScene scene, bool touchKeys = false);
// What the first scene waits for before it shows: the title's own images,
// or the arena's, the largest first.
std::vector<int> FirstSceneImages(ArtScene first);
// Starts rasterising every image for a display of `rasterScale` pixels per
// design pixel, the first scene's first (the image table must be read):
// done before the window opens, so that the two overlap.
std::unique_ptr<QueuedArt> QueueArt(double rasterScale, ArtScene first);
// The windowed start: the images the first room shows are rasterised (on
// the worker pool) before its first frame, the others behind it while the
// title runs, a little of them made into textures between frames. The
// arena does not start before all its art is ready.
class StartLoader {
public:
    StartLoader(SdlRenderer& gfx, ArtScene first, std::unique_ptr<QueuedArt> art);
    // Waits for what the first room needs. False with a message on a broken image.
    bool FirstRoomReady(std::string& error);
    // Between frames: more textures; at a change of scene, the new scene's
    // art made ready and the art only the old one showed let go.
    bool BetweenFrames(Runtime& rt, std::string& error);

private:
    // Waits for every image to be rasterised and checked.
    bool CheckAll(std::string& error);

    SdlRenderer& gfx_;
    bool titleFirst_;
    ArtScene scene_;  // the scene whose art is loaded
    bool touchKeys_ = false;  // with the on-screen keys'
    bool done_ = false;
};

// With TF_STARTUP_TIME set, prints the time from the program's start (its
// static initialisation) to its first presented frame, on stderr.
void ReportFirstFrame();
// With TF_STARTUP_TIME=steps, also prints the time of each step of the start.
void StartupMark(const char* what);
