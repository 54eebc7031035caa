#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "audio/play_ledger.h"
#include "core/audio.h"

class SoundOutput;

// Sound on OpenAL Soft: every sound is rendered from its definition into a
// buffer at start-up; plays use a pool of voices, a busy pool giving way by
// priority. A voice is a pair of sources, one in each speaker, so that a
// sound's place between them is exactly the pan law's (core/audio.h) whatever
// panning the library itself would do. What the game asks (is it playing, its gain) is answered from the
// ledger of plays, as without a device, never from the sources: the device
// plays in real time and may drop a play when the pool is busy, which must
// not change the game.
class OpenAlAudio final : public Audio {
public:
    // Opens the default output device, or a loopback device that renders on
    // request (the game's own output stage, sound_output.h, and tests).
    // Check Ok() afterwards.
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
    // Loopback only: renders `frames` stereo frames of float samples into
    // `out` (left, right, left, ...). Safe on the output's own thread.
    void RenderMix(float* out, int frames);
    int LoopbackRate() const { return loopbackRate_; }
    // Loopback only: plays the mix through the game's output stage
    // (sound_output.h) from now on. False with a message when it cannot.
    bool StartOutput(std::string& error);

    bool IsPlaying(SoundHandle h) const override;
    bool IsSoundPlaying(const std::string& name) const override;
    void Stop(SoundHandle h) override;
    void StopSound(const std::string& name) override;
    void StopAll() override;
    void FadeGain(SoundHandle h, double gain, int ms) override;
    double Gain(SoundHandle h) const override;
    void Tick() override;
    // The ledger alone: the voices playing are the device's, left as they are.
    std::unique_ptr<AudioState> NewState() const override;
    void SaveState(AudioState& s) const override;
    void RestoreState(const AudioState& s) override;
    void Corrected(const std::vector<SoundHandle>& gone,
                   const std::vector<std::pair<SoundHandle, SoundHandle>>& renamed) override;

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain,
                       double pitch, double pan) override;
    void VolumesChanged() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Voice {
        ALuint source[2] = {0, 0};  // the left speaker's, the right's
        double pan = 0;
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
        std::vector<float> pcm;
        int rate = 0;
        std::string error;
        bool done = false;
        bool handedOver = false;
    };
    int VoiceOf(SoundHandle h) const;
    bool VoicePlaying(const Voice& v) const;
    void HandOver();  // rendered sounds to OpenAL buffers, waiting voices started
    void StopLoading();
    // Sends the voice's gain, scaled by its volume and shared by its place, to its sources.
    void SendGain(const Voice& v);
    // Gives both sources of a voice its buffer, looping and pitch, and starts them together.
    void Start(const Voice& v, ALuint buffer, double offset);
    void Silence(Voice& v);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool ok_ = false;
    bool loopback_ = false;
    int loopbackRate_ = 0;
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
    // Last: it stops asking for the mix before anything else goes.
    std::unique_ptr<SoundOutput> output_;
};
