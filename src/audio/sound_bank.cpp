#include "audio/sound_bank.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/synth.h"

namespace fs = std::filesystem;

SoundBank& Sounds() {
    static SoundBank bank;
    return bank;
}

bool SoundBank::Load(const std::string& dir, std::string& error) {
    defs_.clear();
    byName_.clear();
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".snd") files.push_back(e.path());
    if (ec) {
        error = "cannot read the sound folder " + dir + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            error = "cannot read sound file " + p.string();
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        SoundDef d;
        d.name = p.stem().string();
        d.path = p.string();
        d.text = ss.str();
        d.duration = synth::Duration(d.text);
        if (d.duration < 0) {
            std::string err;
            synth::Sound dummy;
            synth::Render(d.text, dummy, err);
            error = "broken sound file " + p.string() + ": " + err;
            return false;
        }
        byName_[d.name] = defs_.size();
        defs_.push_back(std::move(d));
    }
    return true;
}

const SoundDef* SoundBank::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &defs_[it->second];
}
