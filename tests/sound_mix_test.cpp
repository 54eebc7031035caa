// The balance of the game's mix: every sound, mastered, at the gain the game
// plays it with. The gains are those of each sound's usual play site (grep
// for `->Play(`); a sound added to the folder needs its row here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "audio/loudness.h"
#include "audio/sound_bank.h"
#include "audio/synth.h"

namespace {

enum class Role { Music, Effect, Beep };

struct Row {
    const char* name;
    double gain;  // at its usual play site
    Role role;
};

const Row kMix[] = {
    {"loop", 0.06, Role::Music},  // the match
    {"loop2", 0.1, Role::Music},  // the final fight
    {"beep", 1, Role::Beep},
    {"snJoust", 0.8, Role::Effect},
    {"snClash1", 0.6, Role::Effect},
    {"snClash2", 0.6, Role::Effect},
    {"snClash3", 0.6, Role::Effect},
    {"snSlash", 0.8, Role::Effect},
    {"snLand", 0.7, Role::Effect},
    {"snFly1", 0.3, Role::Effect},
    {"snFly2", 0.3, Role::Effect},
    {"snFly3", 0.3, Role::Effect},
    {"snHorn", 0.8, Role::Effect},  // a new team's banner
    {"snCelebration", 0.4, Role::Effect},
    {"snCluck1", 1, Role::Effect},
    {"snCluck2", 1, Role::Effect},
    {"snCluck3", 1, Role::Effect},
    {"snCluck4", 1, Role::Effect},
    {"snBirdscream1", 1, Role::Effect},  // a life lost
    {"snBirdscream2", 1, Role::Effect},
    {"snBirdscream3", 1, Role::Effect},
    {"snPlayerBeaten", 0.8, Role::Effect},
    {"snDisqualified1", 0.3, Role::Effect},
    {"snDisqualified2", 0.3, Role::Effect},
    {"snFailfare", 1, Role::Effect},
    {"snWin", 0.6, Role::Effect},
    {"snSkin", 0.5, Role::Effect},
    {"snMenuClick", 0.4, Role::Effect},
    {"snHeal", 0.15, Role::Effect},
    {"snAbilityReady", 0.5, Role::Effect},
    {"snNoCharge", 0.3, Role::Effect},
    {"snJoustSmash", 0.3, Role::Effect},
    {"snDash", 0.4, Role::Effect},
    {"snEagle", 0.2, Role::Effect},
    {"snValk", 0.2, Role::Effect},
    {"snSuperJump", 0.5, Role::Effect},
    {"snEggGrab", 0.3, Role::Effect},
    {"snFart", 0.5, Role::Effect},
    {"snPig", 0.3, Role::Effect},
    {"snIntro1", 0.4, Role::Effect},
    {"snIntro2", 1, Role::Effect},
};

// What the balance asks, in dB.
constexpr double kMusicUnderEffectsMost = 8.0;   // the music stays audible under the effects...
constexpr double kMusicUnderEffectsLeast = 3.0;  // ...and under them
constexpr double kMusicTunesApart = 3.0;         // the two tunes of a match sit alike
constexpr double kBeepFromEffects = 3.0;         // the beep is an ordinary, moderate sound
constexpr double kLoudestOverEffects = 8.0;      // no effect towers over the rest
constexpr double kQuietestUnderMusic = 2.0;      // nor sinks under the match music

struct Heard {
    std::string name;
    Role role;
    double gain;
    loudness::Level level;  // at the gain
    double figure;          // LUFS: integrated for music, the loudest block otherwise
};

// Every row rendered once, for all the checks.
const std::vector<Heard>& Mix() {
    static const std::vector<Heard> heard = [] {
        std::vector<Heard> out;
        SoundBank bank;
        std::string error;
        if (!bank.Load(std::string(TF_ASSET_DIR) + "/sounds", error)) {
            ADD_FAILURE() << error;
            return out;
        }
        for (const Row& r : kMix) {
            const SoundDef* d = bank.Find(r.name);
            if (!d) continue;  // reported by the folder test
            synth::Sound s;
            synth::Info info;
            if (!synth::Render(d->text, s, error) || !synth::Inspect(d->text, info, error)) {
                ADD_FAILURE() << r.name << ": " << error;
                continue;
            }
            for (float& x : s.samples) x = static_cast<float>(x * r.gain);
            const loudness::Level l = loudness::Measure(s.samples, s.rate, info.loop);
            out.push_back({r.name, r.role, r.gain, l, loudness::Figure(l, info.loop)});
        }
        return out;
    }();
    return heard;
}

double EffectsMedian() {
    std::vector<double> f;
    for (const Heard& h : Mix())
        if (h.role == Role::Effect) f.push_back(h.figure);
    if (f.empty()) return loudness::kSilentLufs;
    std::sort(f.begin(), f.end());
    return f.size() % 2 ? f[f.size() / 2] : (f[f.size() / 2 - 1] + f[f.size() / 2]) / 2;
}

// The whole mix as a table, loudest first, to read when a check fails.
std::string Table() {
    std::vector<Heard> rows = Mix();
    std::sort(rows.begin(), rows.end(), [](const Heard& a, const Heard& b) { return a.figure > b.figure; });
    std::string t = "sound            gain   LUFS   peak dBFS\n";
    char line[96];
    for (const Heard& h : rows) {
        std::snprintf(line, sizeof line, "%-16s %5.2f %6.1f %7.1f%s\n", h.name.c_str(), h.gain, h.figure, h.level.peakDb,
                      h.role == Role::Music ? "  (music, integrated)" : "");
        t += line;
    }
    std::snprintf(line, sizeof line, "effects' median %.1f LUFS\n", EffectsMedian());
    return t + line;
}

const Heard* Get(const std::string& name) {
    for (const Heard& h : Mix())
        if (h.name == name) return &h;
    return nullptr;
}

TEST(SoundMix, EverySoundHasItsPlayingGain) {
    SoundBank bank;
    std::string error;
    ASSERT_TRUE(bank.Load(std::string(TF_ASSET_DIR) + "/sounds", error)) << error;
    std::set<std::string> rows;
    for (const Row& r : kMix) {
        EXPECT_TRUE(rows.insert(r.name).second) << "two rows for " << r.name;
        EXPECT_NE(bank.Find(r.name), nullptr) << "no sound " << r.name;
    }
    for (const SoundDef& d : bank.All()) EXPECT_TRUE(rows.count(d.name)) << d.name << " needs its row in kMix";
}

TEST(SoundMix, MusicIsHeardUnderTheEffects) {
    const double median = EffectsMedian();
    for (const char* tune : {"loop", "loop2"}) {
        const Heard* m = Get(tune);
        ASSERT_NE(m, nullptr) << tune;
        EXPECT_LE(m->figure, median - kMusicUnderEffectsLeast) << tune << "\n" << Table();
        EXPECT_GE(m->figure, median - kMusicUnderEffectsMost) << tune << "\n" << Table();
    }
    ASSERT_TRUE(Get("loop") && Get("loop2"));
    EXPECT_NEAR(Get("loop")->figure, Get("loop2")->figure, kMusicTunesApart) << Table();
}

TEST(SoundMix, TheBeepIsModerate) {
    const Heard* beep = Get("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_NEAR(beep->figure, EffectsMedian(), kBeepFromEffects) << Table();
    size_t louder = 0;
    for (const Heard& h : Mix()) louder += h.figure > beep->figure;
    EXPECT_GE(louder, Mix().size() / 4) << "the beep is among the loudest sounds\n" << Table();
}

TEST(SoundMix, EffectsSitTogetherAboveTheMusic) {
    const double median = EffectsMedian();
    const Heard* music = Get("loop");
    ASSERT_NE(music, nullptr);
    for (const Heard& h : Mix()) {
        if (h.role != Role::Effect) continue;
        EXPECT_LE(h.figure, median + kLoudestOverEffects) << h.name << " towers over the rest\n" << Table();
        EXPECT_GE(h.figure, music->figure - kQuietestUnderMusic) << h.name << " is lost under the music\n" << Table();
        EXPECT_LT(h.level.peakDb, -1.0 + 1e-6) << h.name << " at its gain";
    }
}

}  // namespace
