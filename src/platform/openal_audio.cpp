/*
 * Plays the game's sounds on a fixed pool of voices, each a pair of OpenAL sources, while a ledger
 * of plays answers what the game asks. Sounds reach buffers_ either at once through LoadSounds, or
 * from the threads of StartLoading, which only fill rendered_ under a mutex; Tick then makes the
 * OpenAL buffers through HandOver. DoPlay enters a play in the ledger first and looks for a voice
 * after, so a handle may have no voice. Stopping and fading follow the same order: the ledger,
 * then the voice carrying the handle, if there is one.
 */
#include "platform/openal_audio.h"

#include <AL/alext.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/sound_bank.h"
#include "audio/synth.h"
#include "platform/audio_chatter.h"
#include "platform/player_log.h"
#include "platform/sound_output.h"

namespace {
constexpr int kVoices = 48;
// Extension functions, found by name at run time. They stay null until a loopback object is
// constructed, which is why RenderMix tests its pointer before the call.
LPALCLOOPBACKOPENDEVICESOFT pLoopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT pFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT pRenderSamples = nullptr;
}  // namespace

// A failure leaves ok_ false and the reason in error_. The destructor copes with an object stopped
// at any of these returns, as device_ and context_ start out null.
OpenAlAudio::OpenAlAudio(bool loopback, int rate) : loopback_(loopback), loopbackRate_(loopback ? rate : 0) {
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            error_ = "the OpenAL library has no loopback device";
            return;
        }
        pLoopbackOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        pFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        pRenderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device_ = pLoopbackOpen ? pLoopbackOpen(nullptr) : nullptr;
        if (!device_) {
            error_ = "cannot open an OpenAL loopback device";
            return;
        }
        // Float, with the library's own limiter off: the output stage
        // holds the peaks down under its own ceiling.
        ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, rate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
        context_ = alcCreateContext(device_, attrs);
    } else {
        QuietAudioLibraries();
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            error_ = "no audio device could be opened";
            return;
        }
        context_ = alcCreateContext(device_, nullptr);
    }
    // OpenAL calls act on the current context, so this must succeed before a source is made. On
    // failure voices_ stays empty.
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error_ = "cannot start OpenAL on the audio device";
        return;
    }
    voices_.resize(kVoices);
    for (auto& v : voices_) {
        alGenSources(2, v.source);
        for (int side = 0; side < 2; ++side) {
            // Straight to one side, at the listener's distance: all of it in
            // that speaker, nothing in the other, no fall-off.
            alSourcei(v.source[side], AL_SOURCE_RELATIVE, AL_TRUE);
            // Source 0 is the left one and source 1 the right one; SendGain relies on this order.
            alSource3f(v.source[side], AL_POSITION, side == 0 ? -1.0f : 1.0f, 0.0f, 0.0f);
            alSourcef(v.source[side], AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    // OpenAL holds on to an error until it is asked for, so one check covers the whole loop above.
    ok_ = alGetError() == AL_NO_ERROR;
    if (!ok_) error_ = "cannot create OpenAL sources";
}

// The order matters: the output asks this object for the mix, so it goes first, and the render
// threads are joined before their data goes. Sources are deleted before the buffers, because a
// buffer still attached to a source cannot be deleted. The context is let go before it is
// destroyed, and the device is closed last.
OpenAlAudio::~OpenAlAudio() {
    output_.reset();
    StopLoading();
    if (context_) {
        for (auto& v : voices_) {
            alSourceStopv(2, v.source);
            alDeleteSources(2, v.source);
        }
        for (auto& [n, b] : buffers_) alDeleteBuffers(1, &b);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

// Renders on the caller's thread and stops at the first broken sound; the buffers made until then
// stay in buffers_.
bool OpenAlAudio::LoadSounds(std::string& error) {
    for (const SoundDef& d : Sounds().All()) {
        synth::Sound s;
        std::string err;
        if (!synth::Render(d.text, s, err)) {
            error = "broken sound file " + d.path + ": " + err;
            return false;
        }
        ALuint b = 0;
        alGenBuffers(1, &b);
        // Mono, because OpenAL places only mono buffers by their position, and the two sources
        // depend on theirs. The size is in bytes. OpenAL copies the samples, so s may go at the
        // end of the pass.
        alBufferData(b, AL_FORMAT_MONO_FLOAT32, s.samples.data(), ALsizei(s.samples.size() * sizeof(float)), s.rate);
        buffers_[d.name] = b;
    }
    return true;
}

namespace {
// Music and other long sounds are rendered last: the short ones are wanted at once.
constexpr double kLongSound = 5;  // seconds
constexpr int kMaxRenderThreads = 4;

}  // namespace

void OpenAlAudio::StartLoading() {
    const auto& all = Sounds().All();
    // Sized before a thread starts, so each thread can fill the slot of its sound. That it is no
    // longer empty also tells DoPlay that a missing buffer may still come.
    rendered_.assign(all.size(), Rendered{});
    // Durations of 2, 60 and 1 seconds give the order 0, 2, 1: first the sounds under kLongSound,
    // then the rest, each group in the bank's order.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < all.size(); ++i)
            if ((all[i].duration >= kLongSound) == (pass == 1)) renderOrder_.push_back(i);
    // Half the hardware threads, within 1 to 4: 6 give 3, and 16 give 4. An unknown count is
    // reported as 0 and gives 1.
    int n = std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, kMaxRenderThreads);
    for (int t = 0; t < n; ++t)
        renderers_.emplace_back([this] {
            const auto& defs = Sounds().All();
            for (;;) {
                // The atomic step gives each place in the order to one thread alone. The stop flag
                // is read between sounds, so a sound already begun is finished first.
                size_t k = renderNext_.fetch_add(1);
                if (k >= renderOrder_.size() || renderStop_) return;
                size_t i = renderOrder_[k];
                synth::Sound s;
                std::string err;
                Rendered r;
                // Locked only for a long sound, and then held to the end of this pass. A thread
                // waiting here holds up no short sound, as those come earlier in the order and are
                // all taken by then.
                std::unique_lock<std::mutex> one(longRenderMutex_, std::defer_lock);
                if (defs[i].duration >= kLongSound) one.lock();
                if (synth::Render(defs[i].text, s, err)) {
                    // Float, as mastered: a sound the game plays far under
                    // full gain (the music) may be mastered over full scale.
                    r.pcm = std::move(s.samples);
                    r.rate = s.rate;
                } else {
                    r.error = "broken sound file " + defs[i].path + ": " + err;
                }
                // Taken only after the rendering, so HandOver never waits for a synthesis, just
                // for this move.
                std::lock_guard<std::mutex> lock(renderMutex_);
                r.done = true;
                rendered_[i] = std::move(r);
            }
        });
}

void OpenAlAudio::StopLoading() {
    renderStop_ = true;
    for (auto& t : renderers_) t.join();
    renderers_.clear();
}

// Called by Tick. The first test needs no lock, since handedOver_ is changed only here and
// rendered_ keeps its size while the threads run.
void OpenAlAudio::HandOver() {
    if (handedOver_ == rendered_.size()) return;
    const auto& defs = Sounds().All();
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(renderMutex_);
        for (size_t i = 0; i < rendered_.size(); ++i) {
            Rendered& r = rendered_[i];
            if (!r.done || r.handedOver) continue;
            // A broken sound counts as handed over too, so it is told once and the count can still
            // reach the end. Its waiting voices get no buffer.
            r.handedOver = true;
            ++handedOver_;
            any = true;
            if (!r.error.empty()) {
                TellPlayer(r.error);
                continue;
            }
            ALuint b = 0;
            alGenBuffers(1, &b);
            alBufferData(b, AL_FORMAT_MONO_FLOAT32, r.pcm.data(), ALsizei(r.pcm.size() * sizeof(float)), r.rate);
            buffers_[defs[i].name] = b;
            r.pcm = {};
        }
    }
    if (!any) return;
    // The last sound is in the device: what the renderers' threads held
    // while synthesising goes back to the system.
    if (handedOver_ == rendered_.size()) malloc_trim(0);
    // Outside the lock: the render threads touch neither voices_ nor buffers_.
    for (Voice& v : voices_) {
        if (!v.waiting || !v.handle) continue;
        auto it = buffers_.find(v.name);
        if (it == buffers_.end()) continue;
        v.waiting = false;
        // Where the sound would be by now, had it started when it was played.
        double elapsed = std::chrono::duration<double>(Clock::now() - v.playedAt).count();
        // A wait of 6 seconds at pitch 2 gives place 12. A looping sound of 10 seconds then starts
        // at 2; one that does not loop is already over, and its voice is freed unheard.
        double at = elapsed * v.pitch;
        const SoundDef* d = Sounds().Find(v.name);
        double len = d ? d->duration : 0;
        if (v.loop && len > 0) at = std::fmod(at, len);
        else if (at >= len) {
            v.handle = 0;
            continue;
        }
        Start(v, it->second, at);
    }
}

// The sources must be stopped, as a buffer cannot be attached to a playing one; DoPlay sees to
// that, also for a voice that waits first. The gain is sent before the play call, so nothing is
// heard at the last play's gain.
void OpenAlAudio::Start(const Voice& v, ALuint buffer, double offset) {
    for (ALuint src : v.source) {
        alSourcei(src, AL_BUFFER, ALint(buffer));
        alSourcei(src, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        alSourcef(src, AL_PITCH, float(v.pitch));
        if (offset > 0) alSourcef(src, AL_SEC_OFFSET, float(offset));
    }
    SendGain(v);
    alSourcePlayv(2, v.source);
}

// Handle 0 marks the voice free. The ledger is left alone here.
void OpenAlAudio::Silence(Voice& v) {
    alSourceStopv(2, v.source);
    v.handle = 0;
}

std::vector<int16_t> OpenAlAudio::RenderLoopback(int frames) {
    std::vector<float> mix(size_t(frames) * 2);
    RenderMix(mix.data(), frames);
    std::vector<int16_t> out(mix.size());
    // Clamped before scaling, so a peak of 1.5 becomes 32767 instead of overflowing 16 bits.
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

bool OpenAlAudio::StartOutput(std::string& error) {
    if (!ok_ || !loopback_) {
        error = "no sound mix to play";
        return false;
    }
    output_ = SoundOutput::Open(*this, error);
    return output_ != nullptr;
}

// Fills the whole of `out` either way: 512 frames are 1024 floats, silent when there is no
// loopback device to render them.
void OpenAlAudio::RenderMix(float* out, int frames) {
    if (loopback_ && pRenderSamples && device_) pRenderSamples(device_, out, frames);
    else std::fill(out, out + size_t(frames) * 2, 0.0f);
}

// A waiting voice has no running source, so the clock judges it by its length, and a loop lasts
// until stopped. Otherwise one source speaks for both, since they start together on the same
// buffer.
bool OpenAlAudio::VoicePlaying(const Voice& v) const {
    if (!v.handle) return false;
    if (v.waiting)
        return v.loop || std::chrono::duration<double>(Clock::now() - v.playedAt).count() < v.length;
    ALint state = 0;
    alGetSourcei(v.source[0], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int OpenAlAudio::VoiceOf(SoundHandle h) const {
    // Free voices hold handle 0, so without this test a search for 0 would find one of them.
    if (!h) return -1;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].handle == h) return int(i);
    return -1;
}

namespace {
// The saved form of the ledger. SaveState and RestoreState cast to it unchecked, so they must be
// given a state made by NewState.
struct OpenAlLedgerState final : AudioState {
    PlayLedger ledger;
};
}  // namespace

std::unique_ptr<AudioState> OpenAlAudio::NewState() const { return std::make_unique<OpenAlLedgerState>(); }
void OpenAlAudio::SaveState(AudioState& s) const { static_cast<OpenAlLedgerState&>(s).ledger = ledger_; }
void OpenAlAudio::RestoreState(const AudioState& s) { ledger_ = static_cast<const OpenAlLedgerState&>(s).ledger; }

// The handles that are gone are looked up first, while the voices still carry their old ones.
void OpenAlAudio::Corrected(const std::vector<SoundHandle>& gone,
                            const std::vector<std::pair<SoundHandle, SoundHandle>>& renamed) {
    for (SoundHandle h : gone)
        if (const int i = VoiceOf(h); i >= 0) Silence(voices_[size_t(i)]);
    // In one pass over the voices, so that a handle renamed to one that is
    // itself renamed is not taken twice.
    for (auto& v : voices_) {
        if (!v.handle) continue;
        for (const auto& [from, to] : renamed)
            if (v.handle == from) {
                // With 5 to 6 and 6 to 7, the voice of 5 ends as 6 and the voice of 6 as 7;
                // without the break the first could be carried on to 7.
                v.handle = to;
                break;
            }
    }
}

SoundHandle OpenAlAudio::DoPlay(const std::string& name, int priority, bool loop, double gain,
                                double pitch, double pan) {
    if (!ok_) return kNoSound;
    auto it = buffers_.find(name);
    // A sound still being rendered waits in a voice.
    const bool waiting = it == buffers_.end();
    // With no buffer and no loading in the background, the sound can never come, so the ledger is
    // not told of it.
    if (waiting && rendered_.empty()) return kNoSound;
    const SoundHandle h = ledger_.Play(name, loop, gain, pitch);
    if (h == kNoSound) return kNoSound;
    // A frame played again after a rollback: its first run started the voice.
    if (Resimulating()) return h;
    // The first voice no longer playing is taken, even if Tick has not yet cleared its handle.
    int pick = -1;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!VoicePlaying(voices_[i])) { pick = int(i); break; }
    if (pick < 0) {
        // Every voice busy: the lowest-priority play gives way, if lower than
        // this one; otherwise this play is not heard (the ledger keeps it).
        int low = 0;
        for (size_t i = 1; i < voices_.size(); ++i)
            if (voices_[i].priority < voices_[size_t(low)].priority) low = int(i);
        // A play of equal priority gives way too: a 5 is replaced by a new 5 but kept against a 4.
        // Among equals the first voice in the pool goes.
        if (voices_[size_t(low)].priority > priority) return h;
        pick = low;
    }
    Voice& v = voices_[size_t(pick)];
    // Also cuts off a play that gave way. Its handle is overwritten below, so VoiceOf no longer
    // finds it, while the ledger still counts it.
    alSourceStopv(2, v.source);
    v.waiting = waiting;
    v.pan = pan;
    v.loop = loop;
    // Kept above zero for the division below: 3 seconds at pitch 0.5 last 6.
    v.pitch = std::clamp(pitch, 0.1, 4.0);
    v.name = name;
    v.gain = gain;
    if (waiting) {
        const SoundDef* def = Sounds().Find(name);
        v.playedAt = Clock::now();
        v.length = (def ? def->duration : 0) / v.pitch;
    } else {
        // Reads the voice's loop, pitch, name, gain and pan, so these are set above.
        Start(v, it->second, 0);
    }
    v.handle = h;
    v.name = name;
    v.priority = priority;
    // Ends a fade left over from the voice's last play.
    v.gain = v.fadeTo = gain;
    v.fadeStep = 0;
    return h;
}

bool OpenAlAudio::IsPlaying(SoundHandle h) const { return ledger_.IsPlaying(h); }

bool OpenAlAudio::IsSoundPlaying(const std::string& name) const { return ledger_.IsSoundPlaying(name); }

void OpenAlAudio::Stop(SoundHandle h) {
    ledger_.Stop(h);
    int i = VoiceOf(h);
    if (i < 0) return;
    Silence(voices_[size_t(i)]);
}

void OpenAlAudio::StopSound(const std::string& name) {
    ledger_.StopSound(name);
    for (auto& v : voices_)
        if (v.handle && v.name == name) Silence(v);
}

void OpenAlAudio::StopAll() {
    ledger_.StopAll();
    for (auto& v : voices_)
        if (v.handle) Silence(v);
}

// Counts on 60 ticks a second: 500 ms are 30 ticks, so going from 1 to 0.4 takes -0.02 a tick. A
// voice still waiting for its sound fades as well.
void OpenAlAudio::FadeGain(SoundHandle h, double gain, int ms) {
    ledger_.FadeGain(h, gain, ms);
    int i = VoiceOf(h);
    if (i < 0) return;
    Voice& v = voices_[size_t(i)];
    double frames = ms * 60.0 / 1000.0;
    v.fadeTo = gain;
    if (frames <= 0) {
        v.gain = gain;
        v.fadeStep = 0;
        SendGain(v);
    } else {
        v.fadeStep = (gain - v.gain) / frames;
    }
}

double OpenAlAudio::Gain(SoundHandle h) const { return ledger_.Gain(h); }

// HandOver runs before the loop, so a voice it starts is faded in the same tick.
void OpenAlAudio::Tick() {
    ledger_.Tick();
    HandOver();
    for (auto& v : voices_) {
        if (!v.handle) continue;
        if (!VoicePlaying(v)) { v.handle = 0; continue; }
        if (v.fadeStep == 0) continue;
        v.gain += v.fadeStep;
        // Steps may overshoot in either direction, so the gain is set exactly to its goal and the
        // fade ends.
        if ((v.fadeStep > 0 && v.gain >= v.fadeTo) || (v.fadeStep < 0 && v.gain <= v.fadeTo)) {
            v.gain = v.fadeTo;
            v.fadeStep = 0;
        }
        SendGain(v);
    }
}

// The voice keeps its unscaled gain and the volume is applied only here. That lets VolumesChanged
// simply send again, even in the middle of a fade.
void OpenAlAudio::SendGain(const Voice& v) {
    const double heard = std::max(0.0, v.gain) * VolumeOf(v.name);
    const PanGains side = PanLaw(v.pan);
    alSourcef(v.source[0], AL_GAIN, float(heard * side.left));
    alSourcef(v.source[1], AL_GAIN, float(heard * side.right));
}

void OpenAlAudio::VolumesChanged() {
    for (auto& v : voices_)
        if (v.handle) SendGain(v);
}
