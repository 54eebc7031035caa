#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Screenshots as PNG files, written with a fast compression level: a
// picture of the game is large and smooth, and the default level costs
// several times as long for a file a little smaller.
//
// `pixels` are 32-bit pixels in SDL's ARGB8888 layout (blue first in memory
// on a little-endian machine); the file is 8-bit RGB.
bool WritePng(const std::string& path, const uint8_t* pixels, int w, int h, int pitch, std::string& error);

// Writes screenshots on a thread of its own while the game runs on. Every
// picture handed over is written by the time Finish returns.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();  // finishes first
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    void Write(std::string path, std::vector<uint8_t> pixels, int w, int h);
    // Room for a picture of `bytes`: the room of a picture already written
    // when there is one, so that a run of screenshots does not ask the
    // system for fresh pages (and clear them) for every one.
    std::vector<uint8_t> Room(size_t bytes);
    // Waits for every picture; the paths of those that could not be written.
    std::vector<std::string> Finish();

private:
    struct Picture {
        std::string path;
        std::vector<uint8_t> pixels;
        int w, h;
    };
    void Work();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Picture> queue_;
    std::vector<std::vector<uint8_t>> spare_;  // the rooms of pictures written
    static constexpr size_t kSpareRooms = 2;
    int busy_ = 0;
    bool stop_ = false;
    std::vector<std::string> errors_;
    std::thread worker_;
};
