// Sound on OpenAL Soft's loopback device: rendered offline, no sound card needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/sound_bank.h"
#include "platform/openal_audio.h"

// The sound bank loaded and an OpenAL loopback device: what the mixer makes
// is read back as samples, with no sound card needed.
class LoopbackAudio : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        if (Sounds().All().empty()) {
            ASSERT_TRUE(Sounds().Load(std::string(TF_ASSET_DIR) + "/sounds", err)) << err;
        }
        if (!audio.Ok()) GTEST_SKIP() << audio.Error();
        ASSERT_TRUE(audio.LoadSounds(err)) << err;
    }
    // The loudest sample of the next `frames` the mixer makes.
    int Peak(int frames) {
        int m = 0;
        for (int16_t v : audio.RenderLoopback(frames)) m = std::max(m, std::abs(int(v)));
        return m;
    }
    OpenAlAudio audio{true};
};

TEST_F(LoopbackAudio, LoopbackPlaysStopsAndFades) {
    // The mixer ramps a sound's level to its new value over a few milliseconds, to avoid clicks.
    constexpr int kDeclick = 256;
    auto peak = [&](int frames) {
        int m = 0;
        for (int16_t v : audio.RenderLoopback(frames)) m = std::max(m, std::abs(int(v)));
        return m;
    };
    EXPECT_LE(peak(2048), 2) << "silence before anything plays";
    SoundHandle h = audio.Play("snJoust", 10, false, 0.8, 1.0);
    ASSERT_NE(h, kNoSound);
    EXPECT_TRUE(audio.IsPlaying(h));
    EXPECT_GT(peak(4096), 500);
    audio.Stop(h);
    EXPECT_FALSE(audio.IsPlaying(h));
    peak(kDeclick);
    EXPECT_LE(peak(4096), 2) << "silent after a stop";
    SoundHandle loop = audio.Play("loop", 50, true, 0.5);
    EXPECT_TRUE(audio.IsSoundPlaying("loop"));
    EXPECT_GT(peak(8192), 200) << "the music is heard";
    audio.FadeGain(loop, 0, 100);  // six frames
    // A frame of sound for each frame of the game while the fade runs.
    for (int i = 0; i < 7; ++i) {
        audio.Tick();
        peak(44100 / 60);
    }
    EXPECT_EQ(audio.Gain(loop), 0);
    peak(kDeclick);
    EXPECT_LE(peak(4096), 2) << "silent once faded out";
    EXPECT_TRUE(audio.IsPlaying(loop)) << "a fade does not stop the sound";
    audio.StopAll();
    EXPECT_FALSE(audio.IsSoundPlaying("loop"));
    EXPECT_EQ(audio.Play("snNoSuchSound", 1, false), kNoSound);
}

TEST_F(LoopbackAudio, VolumesScaleWhatIsHeardAtOnce) {
    auto rms = [&](int frames) {
        double sum = 0;
        std::vector<int16_t> s = audio.RenderLoopback(frames);
        for (int16_t v : s) sum += double(v) * v;
        return std::sqrt(sum / double(s.size()));
    };
    // The same start of the music loop, at full volume and at half the master volume.
    constexpr int kBlock = 8192;
    constexpr int kSettle = 2048;  // the device takes a change within one of its mixing periods
    // At the match's gain: the loop is mastered over full scale for it.
    audio.Play("loop", 50, true, 0.06);
    double full = rms(kBlock);
    audio.StopAll();
    audio.SetVolumes({50, 100, 100});
    SoundHandle loop = audio.Play("loop", 50, true, 0.06);
    double half = rms(kBlock);
    ASSERT_GT(full, 100) << "the loop is heard";
    EXPECT_NEAR(half / full, 0.5, 0.02);
    // The effects volume leaves the music alone; the music volume silences it at once.
    audio.SetVolumes({50, 100, 0});
    rms(kSettle);
    EXPECT_GT(rms(kBlock), 0.3 * half);
    audio.SetVolumes({50, 0, 100});
    rms(kSettle);
    EXPECT_LT(rms(kBlock), 2);
    EXPECT_DOUBLE_EQ(audio.Gain(loop), 0.06) << "the game's own gain stays as the game set it";
    EXPECT_TRUE(audio.IsPlaying(loop)) << "a silent loop still plays";
}

TEST_F(LoopbackAudio, EachSpeakerGetsThePanLawsShare) {
    // The level of each side of the start of a steady sound, by where it is played.
    auto sides = [&](double pan) {
        audio.StopAll();
        audio.RenderLoopback(1024);  // the stop's de-click ramp
        audio.Play("loop", 50, true, 0.05, 1, pan);
        std::vector<int16_t> s = audio.RenderLoopback(8192);
        double l = 0, r = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            l += double(s[i]) * s[i];
            r += double(s[i + 1]) * s[i + 1];
        }
        return std::pair{std::sqrt(l), std::sqrt(r)};
    };
    const auto [cl, cr] = sides(kPanCentre);
    ASSERT_GT(cl, 100) << "the loop is heard";
    EXPECT_NEAR(cl / cr, 1.0, 0.01) << "the middle: the same on both sides";
    for (double pan : {-1.0, -0.7, -0.3, 0.3, 0.7, 1.0}) {
        SCOPED_TRACE(pan);
        const auto [l, r] = sides(pan);
        const PanGains want = PanLaw(pan);
        const PanGains mid = PanLaw(kPanCentre);
        EXPECT_NEAR(l / cl, want.left / mid.left, 0.01);
        EXPECT_NEAR(r / cr, want.right / mid.right, 0.01);
    }
    // Mono puts every sound in the middle, a play asked for at one side too.
    audio.SetStereo(false);
    const auto [ml, mr] = sides(-1.0);
    EXPECT_NEAR(ml / cl, 1.0, 0.01);
    EXPECT_NEAR(mr / cr, 1.0, 0.01);
}

TEST_F(LoopbackAudio, AFramePlayedAgainAfterARollbackStartsNoSoundButTheLedgerKnowsIt) {
    auto peak = [&](int frames) {
        int m = 0;
        for (int16_t v : audio.RenderLoopback(frames)) m = std::max(m, std::abs(int(v)));
        return m;
    };
    std::unique_ptr<AudioState> before = audio.NewState();
    ASSERT_NE(before, nullptr);
    audio.SaveState(*before);
    audio.SetResimulating(true);
    SoundHandle h = audio.Play("snJoust", 10, false, 0.8, 1.0);
    audio.SetResimulating(false);
    ASSERT_NE(h, kNoSound);
    EXPECT_TRUE(audio.IsPlaying(h)) << "the rules still see the play";
    EXPECT_LE(peak(4096), 2) << "but nothing is heard twice";
    // Back to before the play: the ledger forgets it and gives its handle again.
    audio.RestoreState(*before);
    EXPECT_FALSE(audio.IsPlaying(h));
    EXPECT_EQ(audio.Play("snJoust", 10, false, 0.8, 1.0), h);
    EXPECT_GT(peak(4096), 500) << "a first run's play is heard";
}

TEST_F(LoopbackAudio, ACorrectionSilencesAPlayItNoLongerStartsAndRenamesOneItKeeps) {
    constexpr int kDeclick = 256;
    const SoundHandle gone = audio.Play("snJoust", 10, false, 0.8, 1.0);
    ASSERT_NE(gone, kNoSound);
    EXPECT_GT(Peak(2048), 500);
    audio.Corrected({gone}, {});
    Peak(kDeclick);
    EXPECT_LE(Peak(4096), 2) << "the play the corrected frame no longer starts is silent";
    // One both runs started plays on, and answers to the corrected run's handle.
    const SoundHandle kept = audio.Play("snJoust", 10, false, 0.8, 1.0);
    constexpr SoundHandle kCorrected = 1000;
    audio.Corrected({}, {{kept, kCorrected}});
    EXPECT_GT(Peak(2048), 500) << "a kept play goes on";
    audio.Stop(kept);
    EXPECT_GT(Peak(2048), 500) << "its first run's handle no longer reaches it";
    audio.Stop(kCorrected);
    Peak(kDeclick);
    EXPECT_LE(Peak(4096), 2);
}
