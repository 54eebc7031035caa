// Tests of the sound synthesiser and of the game's sound definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/loudness.h"
#include "audio/synth.h"

namespace fs = std::filesystem;

namespace {

// Tests the synthesiser from two sides: the definition files in the sound folder, and short
// definitions written inline whose timing, pitch or loudness can be worked out by hand. The folder
// is read once into a map, which supplies the parameter lists for the per-file tests as well as
// the raw material for the mangling test at the end. Nearly all checks go through rendering and
// then measure the samples (peak, RMS, zero crossings, onsets, loudness), while the cheaper
// duration and inspection calls are held to agree with the render. A missing folder must show up
// as failures, so the name lists are not left empty.
fs::path SoundDir() {
#ifdef TF_ASSET_DIR
    // The configured directory wins only if it exists; otherwise the search falls through to paths
    // relative to the working directory, from the nearest to three levels up.
    fs::path dir = fs::path(TF_ASSET_DIR) / "sounds";
    if (fs::is_directory(dir)) return dir;
#endif
    for (const char* rel : {"assets/sounds", "../assets/sounds", "../../assets/sounds", "../../../assets/sounds"})
        if (fs::is_directory(rel)) return rel;
    // Nothing was found, but a path is still returned: the iteration over it then yields no files,
    // and the failure messages can name where the tests looked.
    return "assets/sounds";
}

// Binary mode keeps the bytes as they are in the file, line ends included. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every definition in the sound folder, by sound name.
const std::map<std::string, std::string>& Definitions() {
    // Built at the first call and kept, because the parameter lists need it before any test body
    // runs. The map also sorts by name, so the order of the tests does not depend on the order in
    // which the directory lists its files.
    static const std::map<std::string, std::string> defs = [] {
        std::map<std::string, std::string> m;
        std::error_code ec;
        // With the error code passed in, a folder that cannot be opened gives an empty range
        // instead of an exception.
        for (const auto& e : fs::directory_iterator(SoundDir(), ec))
            if (e.path().extension() == ".snd") m[e.path().stem().string()] = ReadText(e.path());
        return m;
    }();
    return defs;
}

std::vector<std::string> SoundNames() {
    std::vector<std::string> names;
    for (const auto& [name, text] : Definitions()) names.push_back(name);
    // An empty list would create no test cases at all, and a missing folder would go unnoticed
    // there. This name is in no map, so the lookup at the top of each test fails instead.
    if (names.empty()) names.push_back("<no sound files found>");
    return names;
}

// The definitions that are seamless loops (the music).
std::vector<std::string> LoopNames() {
    std::vector<std::string> names;
    for (const auto& [name, text] : Definitions()) {
        synth::Info info;
        std::string error;
        // A definition that Inspect refuses is left out here without a word; it still fails in
        // EverySound, which takes every name.
        if (synth::Inspect(text, info, error) && info.loop) names.push_back(name);
    }
    if (names.empty()) names.push_back("<no loop files found>");
    return names;
}

double Peak(const std::vector<float>& s) {
    double p = 0;
    for (float x : s) p = std::max(p, static_cast<double>(std::fabs(x)));
    return p;
}

// RMS of `count` samples starting at `from`, clipped to the end of the sound. SIZE_MAX means "to
// the end" and is handled apart, since adding it to a nonzero `from` would wrap round. An empty
// window gives 0, so a check for silence also passes where there are no samples.
double Rms(const std::vector<float>& s, size_t from = 0, size_t count = SIZE_MAX) {
    size_t end = std::min(s.size(), count == SIZE_MAX ? s.size() : from + count);
    if (end <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(end - from));
}

// The floor of 1e-12 makes silence -240 dB rather than minus infinity.
double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-12)); }

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. After a
// failed render the caller carries on with whatever is in the sound, so a test that indexes
// samples must check the size first.
synth::Sound MustRender(const std::string& text) {
    synth::Sound s;
    std::string error;
    EXPECT_TRUE(synth::Render(text, s, error)) << error;
    return s;
}

// ---------------------------------------------------------------------------
// The game's sound folder

TEST(SoundFolder, HoldsEverySoundTheGamePlays) {
    const char* kNames[] = {
        "snJoust", "snClash1", "snClash2", "snClash3", "snLand", "snFly1", "snFly2", "snFly3",
        "snSuperJump", "snCluck1", "snCluck2", "snCluck3", "snCluck4", "snBirdscream1",
        "snBirdscream2", "snBirdscream3", "snJoustSmash", "snDash", "snEagle", "snValk",
        "snEggGrab", "snFart", "snNoCharge", "snAbilityReady", "snSlash", "snPlayerBeaten",
        "snDisqualified1", "snDisqualified2", "snFailfare", "snHeal", "snHorn", "snCelebration",
        "snWin", "snSkin", "snPig", "snIntro1", "snIntro2", "snMenuClick", "beep", "loop", "loop2"};
    // EXPECT, not ASSERT, so that one run lists all the missing files.
    for (const char* n : kNames) EXPECT_TRUE(Definitions().count(n)) << "missing " << n << ".snd in " << SoundDir();
}

TEST(SoundFolder, MusicLoopsAreLoopsOfHalfAMinute) {
    for (const char* name : {"loop", "loop2"}) {
        auto it = Definitions().find(name);
        ASSERT_NE(it, Definitions().end()) << name;
        synth::Info info;
        std::string error;
        ASSERT_TRUE(synth::Inspect(it->second, info, error)) << error;
        EXPECT_TRUE(info.loop) << name;
        // The accepted range is 30 to 50 seconds, wider than the test's name suggests.
        EXPECT_GE(info.duration, 30.0) << name;
        EXPECT_LE(info.duration, 50.0) << name;
    }
}

class EverySound : public ::testing::TestWithParam<std::string> {};

TEST_P(EverySound, RendersCleanlyAtTheStatedLength) {
    auto it = Definitions().find(GetParam());
    ASSERT_NE(it, Definitions().end()) << "no sound definitions in " << SoundDir();
    synth::Sound s;
    std::string error;
    ASSERT_TRUE(synth::Render(it->second, s, error)) << error;
    // Other tests in here turn seconds into sample positions with a literal 44100, so a change of
    // rate has to be carried through to them too.
    EXPECT_EQ(s.rate, 44100);
    ASSERT_FALSE(s.samples.empty());

    // Duration() is what the headless mode uses instead of rendering.
    EXPECT_NEAR(synth::Duration(it->second), static_cast<double>(s.samples.size()) / s.rate, 1e-9);

    // Mastered to its loudness with its peaks under the ceiling (over full
    // scale only for a sound the game plays far under full gain); the game
    // applies its own gain.
    synth::Info info;
    ASSERT_TRUE(synth::Inspect(it->second, info, error)) << error;
    // The bound is never below full scale: a ceiling of -1 dB is about 0.89 and gives 1.0, while a
    // ceiling of 12 dB gives about 3.98. The definition's exact ceiling is checked at the end, on
    // the measured peak.
    const float most = std::max(1.0f, static_cast<float>(std::pow(10.0, info.peakDb / 20.0)));
    // ASSERT stops at the first bad sample; EXPECT could report a failure for each of many
    // thousands.
    for (size_t i = 0; i < s.samples.size(); ++i) {
        ASSERT_TRUE(std::isfinite(s.samples[i])) << "sample " << i;
        ASSERT_LE(std::fabs(s.samples[i]), most) << "sample " << i;
    }
    ASSERT_TRUE(info.mastered) << "the game's sounds are all mastered";
    const loudness::Level level = loudness::Measure(s.samples, s.rate, info.loop);
    // Figure picks the number that the target refers to: integrated loudness for a loop, the
    // loudest block for a one-shot. The loop flag must therefore be the same in Measure and in
    // Figure.
    EXPECT_NEAR(loudness::Figure(level, info.loop), info.loudness, 0.25)
        << "integrated " << level.integrated << ", loudest " << level.momentaryMax;
    EXPECT_LE(level.peakDb, info.peakDb + 0.01);
}

TEST_P(EverySound, RendersTheSameSamplesEveryTime) {
    auto it = Definitions().find(GetParam());
    ASSERT_NE(it, Definitions().end());
    synth::Sound a = MustRender(it->second), b = MustRender(it->second);
    // The samples are then compared with no tolerance, so any state carried from one render to the
    // next, such as a running noise generator, would fail here.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_TRUE(a.samples == b.samples);
}

class EveryLoop : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryLoop, JoinsWithoutAClick) {
    auto it = Definitions().find(GetParam());
    ASSERT_NE(it, Definitions().end()) << "no loop definitions in " << SoundDir();
    synth::Sound s = MustRender(it->second);
    const std::vector<float>& x = s.samples;
    // More than 1000 samples guarantee at least 1000 steps, enough for the 64 taken from each end
    // below to be separate ones.
    ASSERT_GT(x.size(), 1000u);

    std::vector<double> diffs;
    for (size_t i = 0; i + 1 < x.size(); ++i) diffs.push_back(std::fabs(x[i + 1] - x[i]));
    // The step heard when the loop starts again, from the last sample to the first. It is not
    // among `diffs`, which holds only the steps inside the sound.
    const double seam = std::fabs(x.front() - x.back());
    // No bigger than the steps the waveform takes right around the seam...
    double local = 0;
    // Relies on `diffs` still being in time order, so it has to run before nth_element, which
    // rearranges the vector.
    for (size_t i = 0; i < 64; ++i) local = std::max({local, diffs[i], diffs[diffs.size() - 1 - i]});
    EXPECT_LE(seam, 1.5 * local + 1e-4) << "seam " << seam << ", steps nearby up to " << local;
    // ...and an ordinary step for this music.
    std::nth_element(diffs.begin(), diffs.begin() + diffs.size() * 99 / 100, diffs.end());
    // nth_element has put the 99th percentile at this index: with 1,000,000 steps it is element
    // 990,000, and about one step in a hundred is as large or larger.
    EXPECT_LE(seam, diffs[diffs.size() * 99 / 100]);
    // The end does not fall silent before the seam, nor does the start
    // open from silence: tails wrap round.
    EXPECT_GT(Db(Rms(x, x.size() - 2205)), -50.0);
    // 2205 samples are 50 ms, and -50 dB is an RMS of about 0.003.
    EXPECT_GT(Db(Rms(x, 0, 2205)), -50.0);
}

// gtest takes only letters, digits and underscores in a parameter name, so "<no loop files found>"
// becomes "_no_loop_files_found_". Names must also stay unique: two files differing only in
// punctuation would clash. The cast is needed because isalnum is undefined for negative char
// values.
std::string ParamName(const ::testing::TestParamInfo<std::string>& p) {
    std::string n;
    for (char c : p.param) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(SoundFolder, EverySound, ::testing::ValuesIn(SoundNames()), ParamName);
INSTANTIATE_TEST_SUITE_P(SoundFolder, EveryLoop, ::testing::ValuesIn(LoopNames()), ParamName);

// ---------------------------------------------------------------------------
// The language

struct PitchCase {
    // Pasted as it stands after "pitch ", so it may be a note name or a plain number of hertz.
    const char* pitch;
    double hz;
};

TEST(SynthPitch, NotesAndHertzGiveTheRightFrequency) {
    const PitchCase cases[] = {{"A4", 440.0}, {"C4", 261.63}, {"C5", 523.25}, {"F#3", 185.0},
                               {"Bb2", 116.54}, {"E6", 1318.5}, {"1000", 1000.0}};
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(c.pitch);
        synth::Sound s = MustRender(std::string("peak off\nvoice\n  wave sine\n  pitch ") + c.pitch + "\n  len 1\n");
        // Guards the loop below, which reads up to sample 43,099.
        ASSERT_GE(s.samples.size(), 44100u);
        // Count upward zero crossings over the steady middle second.
        int crossings = 0;
        for (size_t i = 1000; i < 44100 - 1000; ++i)
            if (s.samples[i - 1] < 0 && s.samples[i] >= 0) ++crossings;
        // The loop covers 42,100 samples. For A4 that is about 420 crossings, and 420 * 44100 /
        // 42100 is 439.95 Hz. One crossing more or less moves the result by about 1.05 Hz, which
        // the fixed 1.5 Hz in the tolerance absorbs for low notes.
        const double measured = crossings * 44100.0 / (44100 - 2000);
        EXPECT_NEAR(measured, c.hz, c.hz * 0.01 + 1.5);
    }
}

struct LengthCase {
    const char* what;
    const char* text;
    double seconds;
};

TEST(SynthDuration, MatchesTheDefinitionAndTheRender) {
    // Some of the sums: "gate plus release" is 0.1 + 0.5 + 0.2 = 0.8. "repeats" starts at 0, 0.1
    // and 0.2, and the last one runs 0.2 s more. "latest voice" expects 0.005 s beyond 0.3 + 0.1,
    // the fade of a voice with no envelope of its own, and "tail" has the same 0.005. The loop is
    // 4 steps of 0.25 s played twice, its 2 s release adding nothing. In "song ends" the release
    // is over at 2.5 s, but the pattern's third step runs to 3.0.
    const LengthCase cases[] = {
        {"explicit length wins", "length 0.25\nvoice\n  len 1\n", 0.25},
        {"gate plus release", "voice\n  at 0.1\n  adsr 0.01 0.1 0.5 0.2\n  len 0.5\n", 0.8},
        {"segment envelope", "voice\n  env 0 > 1 0.1 ~ 0 0.2\n", 0.3},
        {"repeats", "voice\n  env 0 > 1 0.05 ~ 0 0.15\n  repeat 3 0.1\n", 0.4},
        {"latest voice ends it", "voice\n  len 0.2\nvoice\n  at 0.3\n  len 0.1\n", 0.405},
        {"tail", "tail 0.5\nvoice\n  len 0.2\n", 0.705},
        {"beats", "tempo 120\nlength 3b\nvoice\n  len 0.1\n", 1.5},
        {"loop is its patterns", "tempo 120\nloop\ninstrument i\n  adsr 0.01 0.1 0.5 2\ntrack t\n  inst i\n  step 8\n  pat A C4 - - .\n  play A*2\n", 2.0},
        {"song ends after its last release",
         "tempo 60\ninstrument i\n  adsr 0.01 0.1 0.5 0.5\ntrack t\n  inst i\n  step 4\n  gate 1\n  pat A C4 - .\n  play A\n", 3.0},
        {"longest track", "tempo 60\ninstrument i\n  env 0 > 1 0.01 ~ 0 0.1\ntrack a\n  inst i\n  step 4\n  pat A x\n  play A\ntrack b\n  inst i\n  step 4\n  pat A x . . x\n  play A\n", 4.0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.what);
        // One sample of slack, as a sound can only be a whole number of samples long.
        EXPECT_NEAR(synth::Duration(c.text), c.seconds, 1.0 / 44100 + 1e-9);
        synth::Sound s = MustRender(c.text);
        // Here there is no such slack: Duration must give exactly the number of samples that
        // Render makes.
        EXPECT_NEAR(static_cast<double>(s.samples.size()) / s.rate, synth::Duration(c.text), 1e-12);
    }
}

// Times where the signal jumps from quiet to loud.
std::vector<double> Onsets(const std::vector<float>& x) {
    std::vector<double> out;
    const size_t win = 220;  // 5 ms
    double prev = 0;
    // Windows do not overlap, and a remainder shorter than one window is not looked at.
    for (size_t i = 0; i + win <= x.size(); i += win) {
        double r = Rms(x, i, win);
        // Both conditions matter: the first ignores jumps between very quiet windows, the second
        // keeps a sound that goes on from counting again. `prev` starts at 0, so a sound at time 0
        // counts as an onset. The time given is the start of the window, up to 5 ms before the
        // real onset.
        if (r > 0.05 && r > 4 * prev) out.push_back(static_cast<double>(i) / 44100);
        prev = r;
    }
    return out;
}

TEST(SynthSequencer, PlacesNotesOnTheBeatGrid) {
    // 120 bpm, eighth-note steps: one step is 0.25 s; "-" holds, "." rests.
    const std::string text =
        "tempo 120\n"
        "instrument click\n  wave noise\n  env 0 > 1 0.001 ~ 0 0.05\n"
        "track t\n  inst click\n  step 8\n  pat A x . x - | . x x .\n  play A\n";
    synth::Sound s = MustRender(text);
    std::vector<double> on = Onsets(s.samples);
    // The notes are on steps 0, 2, 5 and 6, and the bar line takes no step: 5 * 0.25 = 1.25.
    const double expect[] = {0.0, 0.5, 1.25, 1.5};
    // Must be ASSERT, since the loop indexes `expect` by the number of onsets found.
    ASSERT_EQ(on.size(), std::size(expect));
    // 6 ms allows for the 5 ms windows that Onsets works in.
    for (size_t i = 0; i < on.size(); ++i) EXPECT_NEAR(on[i], expect[i], 0.006);
}

TEST(SynthSequencer, TiesLengthenTheNote) {
    // The pattern is appended after "play A", so this text also depends on a track being allowed
    // to play a pattern defined further down.
    const std::string base = "tempo 60\npeak off\ninstrument i\n  wave sine\n  adsr 0.01 0.01 1 0.01\n"
                             "track t\n  inst i\n  step 4\n  gate 1\n  play A\n";
    synth::Sound shortNote = MustRender(base + "  pat A C5 . . .\n");
    // At 60 bpm a quarter step is 1 s, so this note holds for 3 s and the other for 1 s.
    synth::Sound tiedNote = MustRender(base + "  pat A C5 - - .\n");
    // Between 1.5 s and 2.5 s only the tied note still sounds.
    EXPECT_LT(Rms(shortNote.samples, 66150, 44100), 1e-4);
    // A full-scale sine has an RMS of about 0.71, so 0.5 means the note is still held and not
    // merely fading.
    EXPECT_GT(Rms(tiedNote.samples, 66150, 44100), 0.5);
}

TEST(SynthLoop, TailsPastTheEndWrapToTheStart) {
    // A 1 s loop whose only note starts at 0.8 s and lasts 0.5 s.
    const std::string text = "length 1\nloop\npeak off\nvoice\n  at 0.8\n  wave sine\n  pitch 300\n  adsr 0.01 0.01 1 0.05\n  len 0.4\n";
    synth::Sound s = MustRender(text);
    ASSERT_EQ(s.samples.size(), 44100u);
    // The gate ends at 1.2 s and the release at 1.25 s, so the wrapped part fills 0 to 0.25 s;
    // this window is its first 0.1 s.
    EXPECT_GT(Rms(s.samples, 0, 4410), 0.3) << "the tail did not wrap round";
    // 0.5 to 0.6 s lies between the end of the wrapped part and the note's start at 0.8 s.
    EXPECT_LT(Rms(s.samples, 22050, 4410), 1e-6) << "the middle should be silent";
    const std::string once = "length 1\npeak off\nvoice\n  at 0.8\n  wave sine\n  pitch 300\n  adsr 0.01 0.01 1 0.05\n  len 0.4\n";
    // The same text without "loop": what runs past the stated length is cut off, and the start
    // stays silent.
    EXPECT_LT(Rms(MustRender(once).samples, 0, 4410), 1e-6) << "a one-shot must not wrap";
}

TEST(SynthLoop, EchoOfTheEndSoundsAtTheStart) {
    const std::string text = "length 2\nloop\necho 0.3 0.5 0.8\nvoice\n  at 1.7\n  wave sine\n  pitch 500\n  env 0 > 1 0.005 ~ 0 0.1\n";
    // The note itself is over at 1.805 s, before the loop's end, so what sounds at the start can
    // only be echo.
    synth::Sound s = MustRender(text);
    // The echoes of a note at 1.7 s arrive at 2.0 s and 2.3 s, that is 0.0 and 0.3 s.
    EXPECT_GT(Rms(s.samples, 0, 2205), 0.01);
    // The second echo has been through the feedback once more and is weaker, hence the lower
    // bound.
    EXPECT_GT(Rms(s.samples, static_cast<size_t>(0.3 * 44100), 2205), 0.005);
}

TEST(SynthRender, DifferentSeedsGiveDifferentNoise) {
    const std::string body = "voice\n  wave noise\n  len 0.1\n";
    synth::Sound a = MustRender("seed 1\n" + body), b = MustRender("seed 2\n" + body);
    EXPECT_FALSE(a.samples == b.samples);
}

TEST(SynthRender, MastersToTheLoudnessUnderTheCeiling) {
    struct Case {
        const char* settings;
        bool loop;
        double loudness;  // LUFS reached: integrated for a loop, the loudest block otherwise
        double peak;      // dBFS: the ceiling, or (when the ceiling is not reached) an upper bound
    };
    // The empty settings pin down the defaults, so changing the house level or the default ceiling
    // means changing the first case. The second case also relies on the default ceiling, as does
    // the loop.
    const Case cases[] = {
        {"", false, -17.5, -1.0},                        // the house level
        {"loudness -20\n", false, -20.0, -1.0},
        {"loudness -30\npeak -12\n", false, -30.0, -12.0},
        {"loudness -14\nloop\nlength 1\n", true, -14.0, -1.0},
        // a saw this loud needs its peaks held down by the limiter
        {"loudness -18\npeak -6\n", false, -18.0, -6.0},
        // over full scale, for a sound the game plays far under full gain
        {"loudness 0\npeak 12\n", false, 0.0, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The settings go first because they are global lines, which are refused once a block has
        // begun.
        synth::Sound s = MustRender(std::string(c.settings) +
                                    "voice\n  wave saw\n  pitch 110 > 880 1\n  env 0 > 1 0.002 ~ 0.2 0.3\n  len 1\n");
        const loudness::Level level = loudness::Measure(s.samples, s.rate, c.loop);
        EXPECT_NEAR(loudness::Figure(level, c.loop), c.loudness, 0.15);
        EXPECT_LE(level.peakDb, c.peak + 0.01);
    }
    // Unreachable under the ceiling: the limiter holds at most its limit,
    // and the sound stays under its target rather than being squashed.
    const std::string tone = "voice\n  wave saw\n  pitch 200\n  env 0 > 1 0.002 ~ 0.2 0.3\n";
    // A target this low leaves the peaks well clear of the ceiling, so this measures the tone's
    // own distance between peak and loudness.
    const loudness::Level quiet = loudness::Measure(MustRender("loudness -60\n" + tone).samples, 44100, false);
    // The loudness the tone would have if plain gain brought its peak to -6 dB. With a loudness of
    // -60 and a peak of -50, for instance, the gain is 44 dB and the result -16.
    const double peakNormalised = quiet.momentaryMax + (-6.0 - quiet.peakDb);
    const loudness::Level held = loudness::Measure(MustRender("loudness 0\npeak -6\n" + tone).samples, 44100, false);
    EXPECT_NEAR(held.peakDb, -6.0, 0.01);
    // More than 1 dB louder than gain alone can reach shows that the limiter really held peaks
    // down; the next check caps how far it may go.
    EXPECT_GT(held.momentaryMax, peakNormalised + 1.0);
    EXPECT_LE(held.momentaryMax, peakNormalised + loudness::kMaxLimitDb);
    // "peak off" keeps the mixed level: a layer at gain 0.5 peaks at 0.5.
    EXPECT_NEAR(Peak(MustRender("peak off\nvoice\n  wave sine\n  pitch 100\n  len 0.5\n  gain 0.5\n").samples), 0.5, 0.01);
}

// ---------------------------------------------------------------------------
// Bad input

struct BadCase {
    const char* what;
    const char* text;
    // Counted from 1, and the line to be blamed, which is not always the last one read.
    int line;
};

TEST(SynthErrors, BadInputFailsWithTheLineNumber) {
    const BadCase cases[] = {
        {"empty text", "", 1},
        {"only comments", "# nothing here\n\n", 1},
        {"unknown keyword", "voice\n  wav sine\n  len 1\n", 2},
        {"unknown wave", "voice\n  wave sawtooth\n  len 1\n", 2},
        {"bad number", "voice\n  len 0.5\n  gain 1x\n", 3},
        {"bad pitch", "voice\n  pitch H4\n  len 1\n", 2},
        {"number out of range", "voice\n  len 1\n  unison 99 10\n", 3},
        {"curve without time", "voice\n  env 0 > 1\n", 2},
        {"missing values", "voice\n  adsr 0.1 0.1\n  len 1\n", 2},
        {"extra values", "voice\n  len 1 2\n", 2},
        {"voice without length", "voice\n  wave sine\n", 1},
        {"env and adsr", "voice\n  env 0 > 1 0.1\n  adsr 0.1 0.1 0.5 0.1\n  len 1\n", 3},
        {"global inside a block", "voice\n  len 1\ntempo 120\n", 3},
        {"negative time", "voice\n  at -1\n  len 1\n", 2},
        {"absurd length", "length 1e9\nvoice\n  len 1\n", 1},
        {"loudness far over full scale", "loudness 13\nvoice\n  len 1\n", 1},
        {"a ceiling far over full scale", "peak 25\nvoice\n  len 1\n", 1},
        {"loudness without a level", "seed 2\nloudness\nvoice\n  len 1\n", 2},
        {"loudness in a block", "voice\n  len 1\n  loudness -20\n", 3},
        {"binary junk", "voice\n  len 1\n\x01\x02\x03\n", 3},
        {"track without tempo", "instrument i\ntrack t\n  inst i\n  pat A C4\n  play A\n", 2},
        {"unknown instrument", "tempo 100\ntrack t\n  inst nobody\n  pat A C4\n  play A\n", 3},
        {"unknown pattern", "tempo 100\ninstrument i\ntrack t\n  inst i\n  pat A C4\n  play B\n", 6},
        {"unknown note", "tempo 100\ninstrument i\ntrack t\n  inst i\n  pat A C4 Q9\n  play A\n", 5},
        {"note without inst", "tempo 100\ninstrument i\ntrack t\n  pat A C4\n  play A\n", 4},
        {"bad velocity", "tempo 100\ninstrument i\ntrack t\n  inst i\n  pat A C4@loud\n  play A\n", 5},
        {"layer outside an instrument", "voice\n  len 1\n  layer\n", 3},
        {"duplicate instrument", "instrument i\ninstrument i\n", 2},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        synth::Sound s;
        std::string error;
        EXPECT_FALSE(synth::Render(c.text, s, error));
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), 12u) << "the message should say what is wrong: " << error;
        // Duration has no error text; a negative value is how it reports a definition that Render
        // refuses.
        EXPECT_LT(synth::Duration(c.text), 0.0);
    }
}

TEST(SynthErrors, MangledDefinitionsNeverCrash) {
    // Take real definitions apart and put odd values and nonsense in; each
    // result must either render cleanly or fail with a line number.
    const char* kNumbers[] = {"0", "-0", "0.0000001", "1/3", "0.999", "1", "16", "64", "99", "20000", "44100", "119"};
    const char* kJunk[] = {"", "-1", "1e308", "nan", "inf", "1/0", "~", ">", "#", "@", "-", "+",
                           "C-1", "b", "x", "|", "*0", "A*99999", "layer", "voice", "loop"};
    uint32_t rng = 12345;
    // A xorshift generator with a fixed start, so a failure comes back on the next run with the
    // same definitions. Its state must not be 0, from which it would never leave.
    auto next = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    int rendered = 0, refused = 0;
    for (const auto& [name, text] : Definitions()) {
        synth::Info info;
        std::string error;
        if (!synth::Inspect(text, info, error) || info.duration > 5) continue;  // keep the music out: slow
        std::vector<std::string> tokens;  // words, each with the space or newline after it
        std::string cur;
        // The separator stays on the end of its word ("len 1\n" becomes "len " and "1\n"), so
        // joining the tokens gives back the exact text.
        for (char c : text) {
            cur += c;
            if (c == ' ' || c == '\n') {
                tokens.push_back(cur);
                cur.clear();
            }
        }
        // Whatever follows the last separator; empty when the text ends in a newline, which is why
        // later code checks for empty tokens.
        tokens.push_back(cur);
        // Picked by the first character alone, so the "-" that holds a note in a pattern is in
        // here too and may be replaced by a number.
        std::vector<size_t> numeric;
        for (size_t i = 0; i < tokens.size(); ++i)
            if (!tokens[i].empty() && (std::isdigit(static_cast<unsigned char>(tokens[i][0])) || tokens[i][0] == '-'))
                numeric.push_back(i);
        for (int round = 0; round < 8; ++round) {
            std::vector<std::string> t = tokens;
            // Replaces the word but keeps the old token's last character, normally its space or
            // newline: "0.5\n" becomes "1/3\n". Without it, words and lines would run together and
            // the damage would spread beyond the one word.
            auto put = [&t](size_t at, const std::string& s) {
                t[at] = s + (t[at].empty() ? "" : std::string(1, t[at].back()));
            };
            // Even rounds change one number, which often leaves a valid definition; odd rounds, or
            // texts without numbers, get two pieces of junk. Between them they reach both the
            // renderer and the error paths.
            if (round % 2 == 0 && !numeric.empty()) {
                put(numeric[next() % numeric.size()], kNumbers[next() % std::size(kNumbers)]);
            } else {
                for (int k = 0; k < 2; ++k) put(next() % t.size(), kJunk[next() % std::size(kJunk)]);
            }
            std::string mangled;
            for (const std::string& s : t) mangled += s;
            // Puts the whole mangled text into the failure message, so that a failing case can be
            // tried on its own.
            SCOPED_TRACE(name + ":\n" + mangled);
            synth::Sound s;
            // Asked for before it is known whether the text is valid, as the answer must agree
            // with Render either way: the true length or a negative number.
            const double d = synth::Duration(mangled);
            if (synth::Render(mangled, s, error)) {
                ++rendered;
                EXPECT_NEAR(d, static_cast<double>(s.samples.size()) / s.rate, 1e-9);
                // Within full scale, or the definition's own ceiling over it.
                synth::Info info;
                // Inspected again from the mangled text, since the changed number may have been
                // the ceiling itself.
                ASSERT_TRUE(synth::Inspect(mangled, info, error)) << error;
                const float most = std::max(1.0f, static_cast<float>(std::pow(10.0, info.peakDb / 20.0)));
                for (float x : s.samples) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= most);
            } else {
                ++refused;
                EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
                EXPECT_LT(d, 0.0);
            }
        }
    }
    // Keeps the test from passing emptily, as it would with no definitions found or if every
    // mangled text met the same fate.
    EXPECT_GT(rendered, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
