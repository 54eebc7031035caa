#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// An image file (SVG) larger than this is refused.
constexpr size_t kMaxImageBytes = 4 * 1024 * 1024;

// Every image of the game: its frames (SVG files), size, origin, collision box
// and default animation speed, read from the manifests in assets/sprites.
struct SpriteInfo {
    std::string name;
    std::string manifest;            // the manifest it comes from ("title", "arena", ...)
    std::vector<std::string> files;  // one per frame, full paths; empty for a placeholder
    int frames = 1;
    double w = 64, h = 64;
    double xorig = 0, yorig = 0;
    double bl = 0, bt = 0, br = 64, bb = 64;  // collision box in image pixels
    double speed = 1;
    bool placeholder = false;
};

class SpriteBank {
public:
    // Reads every manifest in `dir`. On failure returns false with a message
    // that names the file at fault.
    bool Load(const std::string& dir, std::string& error);
    // The id of a named image. A name with no art yet gets a marked placeholder.
    int Id(const std::string& name);
    int Find(const std::string& name) const;  // -1 when unknown
    const SpriteInfo& Get(int id) const { return sprites_[id]; }
    int Count() const { return int(sprites_.size()); }
    bool Loaded() const { return loaded_; }
    std::string Dir() const { return dir_; }

private:
    std::vector<SpriteInfo> sprites_;
    std::unordered_map<std::string, int> byName_;
    bool loaded_ = false;
    std::string dir_;
};

SpriteBank& Sprites();

struct FileRead;
// Reads an image file for the manifest parser (the disk, or a stand-in): its
// whole text, or its start and its end put together when those hold the
// <svg> element's head and the file's last characters.
using ImageReader = std::function<FileRead(const std::string& path)>;
// Reads one manifest's text: every image it lists, with each SVG file read
// through `read` and checked (its size on the <svg> element, its end). On
// failure returns false with a message that names the manifest, the image
// and the file at fault.
bool ParseManifest(const std::string& text, const std::string& dir, const std::string& manifestName,
                   const ImageReader& read, std::vector<SpriteInfo>& out, std::string& error);

// A cached lookup of an image id by its name, for use at call sites.
#define SPR(name) ([]() -> int { static const int id_ = Sprites().Id(#name); return id_; }())

// The empty image: a slot holding it shows nothing.
inline int BlankSprite() { return SPR(sBlank); }
