/*
 * Loads a folder of sound definitions and serves them by name from one shared bank. Load checks
 * each file's text by asking the synth for its length, then checks that the sounds the game plays
 * are all present. It clears the bank first and stops at the first failure, so a failed Load can
 * leave it partly filled.
 */
#include "audio/sound_bank.h"

#include <algorithm>
#include <filesystem>

#include "audio/game_sounds.h"
#include "audio/synth.h"
#include "core/file_read.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxSoundFileBytes = 1024 * 1024;  // a sound definition is a few KB of text
}  // namespace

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
    // Directory order is unspecified; sorting fixes the order of the list and which broken file is
    // reported first.
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        FileRead in = ReadRegularFile(p.string(), kMaxSoundFileBytes);
        if (!in.Ok()) {
            error = "cannot read sound file " + p.string() + (in.Missing() ? std::string() : " (" + in.error + ")");
            return false;
        }
        SoundDef d;
        d.name = p.stem().string();
        d.path = p.string();
        d.text = std::move(in.text);
        d.duration = synth::Duration(d.text);
        if (d.duration < 0) {
            // Duration gives no reason for a failure, so the text is rendered just to obtain the
            // message.
            std::string err;
            synth::Sound dummy;
            synth::Render(d.text, dummy, err);
            error = "broken sound file " + p.string() + ": " + err;
            return false;
        }
        // An index stays valid while the vector grows; a pointer would not.
        byName_[d.name] = defs_.size();
        defs_.push_back(std::move(d));
    }
    // Every sound the game plays must be there: a missing one is found now,
    // not when its moment comes.
    for (std::string_view name : GameSounds())
        if (!Find(std::string(name))) {
            error = "missing sound file " + (fs::path(dir) / (std::string(name) + ".snd")).string() +
                    " (the game plays " + std::string(name) + ")";
            return false;
        }
    return true;
}

const SoundDef* SoundBank::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &defs_[it->second];
}
