// Sound on OpenAL Soft's loopback device: rendered offline, no sound card needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/sound_bank.h"
#include "platform/openal_audio.h"

TEST(Audio, LoopbackPlaysStopsAndFades) {
    std::string err;
    if (Sounds().All().empty()) {
        ASSERT_TRUE(Sounds().Load(std::string(TF_ASSET_DIR) + "/sounds", err)) << err;
    }
    OpenAlAudio audio(true);
    if (!audio.Ok()) GTEST_SKIP() << audio.Error();
    ASSERT_TRUE(audio.LoadSounds(err)) << err;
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
    SoundHandle loop = audio.Play("loop", 50, true, 0.5);
    EXPECT_TRUE(audio.IsSoundPlaying("loop"));
    audio.FadeGain(loop, 0, 100);  // six frames
    for (int i = 0; i < 7; ++i) audio.Tick();
    EXPECT_EQ(audio.Gain(loop), 0);
    audio.StopAll();
    EXPECT_FALSE(audio.IsSoundPlaying("loop"));
    EXPECT_EQ(audio.Play("snNoSuchSound", 1, false), kNoSound);
}
