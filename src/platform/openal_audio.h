#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "audio/play_ledger.h"
#include "core/audio.h"

// Sound on OpenAL Soft: every sound is rendered from its definition into a
// buffer at start-up; plays use a pool of sources, a busy pool giving way by
// priority. What the game asks (is it playing, its gain) is answered from the
// ledger of plays, as without a device, never from the sources: the device
// plays in real time and may drop a play when the pool is busy, which must
// not change the game.
class OpenAlAudio final : public Audio {
public:
    // Opens the default output device, or a loopback device that renders on
    // request (tests). Check Ok() afterwards.
    explicit OpenAlAudio(bool loopback = false, int loopbackRate = 44100);
    ~OpenAlAudio() override;
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    // Renders every sound of the sound bank into buffers.
    bool LoadSounds(std::string& error);
    // Renders the sounds on threads of their own instead, the short ones
    // first and the music loops last; each is handed to OpenAL by Tick once
    // ready. A sound played before it is ready starts when it is, at the
    // place it would have reached (the ledger, and so the game, never knew
    // it was late).
    void StartLoading();
    // Loopback only: renders `frames` samples of stereo 16-bit output.
    std::vector<int16_t> RenderLoopback(int frames);

    bool IsPlaying(SoundHandle h) const override;
    bool IsSoundPlaying(const std::string& name) const override;
    void Stop(SoundHandle h) override;
    void StopSound(const std::string& name) override;
    void StopAll() override;
    void FadeGain(SoundHandle h, double gain, int ms) override;
    double Gain(SoundHandle h) const override;
    void Tick() override;

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain,
                       double pitch) override;
    void VolumesChanged() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Voice {
        ALuint source = 0;
        SoundHandle handle = 0;
        std::string name;
        int priority = 0;
        double gain = 1, fadeTo = 1, fadeStep = 0;
        // Waiting for its sound to be rendered: when it was played and how.
        bool waiting = false;
        Clock::time_point playedAt;
        double length = 0;  // seconds, at the pitch it plays at
        double pitch = 1;
        bool loop = false;
    };
    struct Rendered {
        std::vector<int16_t> pcm;
        int rate = 0;
        std::string error;
        bool done = false;
        bool handedOver = false;
    };
    int VoiceOf(SoundHandle h) const;
    bool VoicePlaying(const Voice& v) const;
    void HandOver();  // rendered sounds to OpenAL buffers, waiting voices started
    void StopLoading();
    // Sends the voice's gain, scaled by its volume, to its source.
    void SendGain(const Voice& v);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool ok_ = false;
    bool loopback_ = false;
    std::string error_;
    std::unordered_map<std::string, ALuint> buffers_;
    std::vector<Voice> voices_;
    PlayLedger ledger_;
    // The sounds being rendered, in the sound bank's order.
    std::mutex renderMutex_;
    // Long sounds (the music) are rendered one at a time: each needs tens of
    // megabytes while it is made, and two at once would double the peak.
    std::mutex longRenderMutex_;
    std::vector<Rendered> rendered_;
    std::vector<size_t> renderOrder_;
    std::atomic<size_t> renderNext_{0};
    std::atomic<bool> renderStop_{false};
    std::vector<std::thread> renderers_;
    size_t handedOver_ = 0;
};
