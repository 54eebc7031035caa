#pragma once
#include <string>
#include <unordered_map>
#include <vector>

// The game's sounds: one text definition per sound in assets/sounds, named by
// its file name. Their lengths are known without rendering (the headless mode
// never renders audio but must still know when a sound has ended).
struct SoundDef {
    std::string name;
    std::string path;
    std::string text;
    double duration = 0;  // seconds
};

class SoundBank {
public:
    bool Load(const std::string& dir, std::string& error);
    const SoundDef* Find(const std::string& name) const;
    const std::vector<SoundDef>& All() const { return defs_; }

private:
    std::vector<SoundDef> defs_;
    std::unordered_map<std::string, size_t> byName_;
};

SoundBank& Sounds();
