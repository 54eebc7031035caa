// The balance of the game's mix: every sound, mastered, at the gain the game
// plays it with. The gains are those of each sound's usual play site (grep
// for `->Play(`); a sound added to the folder needs its row here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/bus_limiter.h"
#include "audio/loudness.h"
#include "audio/ledger_audio.h"
#include "audio/sound_bank.h"
#include "audio/synth.h"
#include "core/audio.h"
#include "debug/bot.h"
#include "sim.h"

namespace {

enum class Role { Music, Effect, Beep };

struct Row {
    const char* name;
    double gain;  // at its usual play site
    Role role;
    double loudest = 0;  // the loudest gain it is played at anywhere, when over `gain`
};

const Row kMix[] = {
    {"loop", 0.06, Role::Music, 0.3},  // the match; the title at 0.2, and 0.3 once MUSIC is turned on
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
    {"snHorn", 0.8, Role::Effect, 1},  // a new team's banner; the wave's last egg at 1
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
    {"snMenuClick", 0.4, Role::Effect, 0.5},  // the title's at 0.5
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
    double loudestGain;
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
            out.push_back({r.name, r.role, r.gain, l, loudness::Figure(l, info.loop), std::max(r.gain, r.loudest)});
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

TEST(SoundMix, EverySoundIsHeardUnderTheOutputsCeilingAtTheLoudestGainItIsPlayedAt) {
    // On its own a sound never reaches the output's limiter, which is there
    // for sounds that strike together.
    for (const Heard& h : Mix()) {
        const double peak = h.level.peakDb + 20 * std::log10(h.loudestGain / h.gain);
        EXPECT_LE(peak, kBusCeilingDb + 1e-6) << h.name << " at gain " << h.loudestGain << "\n" << Table();
    }
}

// A device that hears: every play mixed, frame by frame, at the gain and for
// as long as the ledger keeps it, at its pitch, into each speaker by the pan
// law, and into one channel without its place (the loudness of a sound is the
// same wherever the pan law puts it).
class MixingAudio final : public LedgerAudio {
public:
    static constexpr int kRate = 44100;
    static constexpr int kPerFrame = kRate / 60;
    std::vector<float> left, right, mono;

    MixingAudio() {
        SoundBank bank;
        std::string error;
        EXPECT_TRUE(bank.Load(std::string(TF_ASSET_DIR) + "/sounds", error)) << error;
        for (const SoundDef& d : bank.All()) {
            synth::Sound s;
            EXPECT_TRUE(synth::Render(d.text, s, error)) << d.name << error;
            samples_[d.name] = std::move(s.samples);
        }
    }
    void Tick() override {
        const size_t at = mono.size();
        left.resize(at + kPerFrame);
        right.resize(at + kPerFrame);
        mono.resize(at + kPerFrame);
        for (Voice& v : voices_) {
            if (!ledger_.IsPlaying(v.handle)) continue;
            const std::vector<float>& x = *v.samples;
            const double g = ledger_.Gain(v.handle) * VolumeOf(v.name);
            const PanGains side = PanLaw(v.pan);
            for (int i = 0; i < kPerFrame; ++i) {
                if (v.pos >= double(x.size())) {
                    if (!v.loop) break;
                    v.pos -= double(x.size());
                }
                const size_t k = size_t(v.pos);
                const double t = v.pos - double(k);
                const double next = k + 1 < x.size() ? x[k + 1] : v.loop ? x[0] : 0.0f;
                const double y = g * (x[k] * (1 - t) + next * t);
                mono[at + size_t(i)] += float(y);
                left[at + size_t(i)] += float(y * side.left);
                right[at + size_t(i)] += float(y * side.right);
                v.pos += v.pitch;
            }
        }
        ledger_.Tick();
        std::erase_if(voices_, [&](const Voice& v) { return !ledger_.IsPlaying(v.handle); });
    }

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain, double pitch,
                       double pan) override {
        const SoundHandle h = LedgerAudio::DoPlay(name, priority, loop, gain, pitch, pan);
        if (h != kNoSound) voices_.push_back({h, name, &samples_[name], 0, pitch, pan, loop});
        return h;
    }

private:
    struct Voice {
        SoundHandle handle;
        std::string name;
        const std::vector<float>* samples;
        double pos, pitch, pan;
        bool loop;
    };
    std::vector<Voice> voices_;
    std::map<std::string, std::vector<float>> samples_;
};

TEST(SoundMix, AMatchSitsAtTheLoudnessOfOrdinaryGamesUnderTheCeiling) {
    // A minute of the bot's joust, heard at full volume.
    constexpr int kMatchFrames = 3600;
    constexpr double kQuietestLufs = -23, kLoudestLufs = -18;
    Sim s(true, 3);
    MixingAudio mixer;
    s.rt.audio = &mixer;
    s.Enter("start");
    Bot bot;
    size_t from = 0;
    for (int f = 0, match = 0; match < kMatchFrames && f < 2 * kMatchFrames; ++f) {
        const size_t before = mixer.mono.size();
        bot.Step(s.rt);
        RunFrame(s.rt);
        const oGame* g = s.GameObj();
        if (!g || !g->started) continue;
        if (match++ == 0) from = before;
    }
    ASSERT_GT(from, 0u) << "the joust started";
    const std::vector<float> heard(mixer.mono.begin() + std::ptrdiff_t(from), mixer.mono.end());
    ASSERT_GE(heard.size(), size_t(kMatchFrames) * MixingAudio::kPerFrame);
    const loudness::Level l = loudness::Measure(heard, MixingAudio::kRate, false);
    EXPECT_GE(l.integrated, kQuietestLufs);
    EXPECT_LE(l.integrated, kLoudestLufs);
    // In stereo the two sides differ (the sounds have their places) and the
    // output's limiter holds what strikes together under its ceiling.
    std::vector<float> out(2 * heard.size());
    double difference = 0, sum = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        out[2 * i] = mixer.left[from + i];
        out[2 * i + 1] = mixer.right[from + i];
        difference += std::pow(double(out[2 * i]) - out[2 * i + 1], 2);
        sum += std::pow(double(out[2 * i]) + out[2 * i + 1], 2);
    }
    EXPECT_GT(difference, sum * 0.01) << "left and right are not the same";
    BusLimiter limiter(MixingAudio::kRate, kBusCeilingDb);
    limiter.Process(out.data(), int(heard.size()));
    double peak = 0;
    for (float x : out) peak = std::max(peak, double(std::fabs(x)));
    EXPECT_LE(20 * std::log10(peak), kBusCeilingDb + 1e-6);
    std::printf("a minute of the bot's match: %.1f LUFS integrated, side difference %.1f dB under the sum\n",
                l.integrated, 10 * std::log10(sum / difference));
}

}  // namespace
