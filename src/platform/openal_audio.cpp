#include "platform/openal_audio.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_bank.h"
#include "audio/synth.h"
#include "platform/audio_chatter.h"

namespace {
constexpr int kVoices = 48;
LPALCLOOPBACKOPENDEVICESOFT pLoopbackOpen = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT pFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT pRenderSamples = nullptr;
}  // namespace

OpenAlAudio::OpenAlAudio(bool loopback, int rate) : loopback_(loopback) {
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
        ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                          ALC_SHORT_SOFT, ALC_FREQUENCY, rate, 0};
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
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error_ = "cannot start OpenAL on the audio device";
        return;
    }
    voices_.resize(kVoices);
    for (auto& v : voices_) {
        alGenSources(1, &v.source);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    ok_ = alGetError() == AL_NO_ERROR;
    if (!ok_) error_ = "cannot create OpenAL sources";
}

OpenAlAudio::~OpenAlAudio() {
    if (context_) {
        for (auto& v : voices_) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        for (auto& [n, b] : buffers_) alDeleteBuffers(1, &b);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

bool OpenAlAudio::LoadSounds(std::string& error) {
    for (const SoundDef& d : Sounds().All()) {
        synth::Sound s;
        std::string err;
        if (!synth::Render(d.text, s, err)) {
            error = "broken sound file " + d.path + ": " + err;
            return false;
        }
        std::vector<int16_t> pcm(s.samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = int16_t(std::lround(std::clamp(s.samples[i], -1.0f, 1.0f) * 32767.0f));
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), s.rate);
        buffers_[d.name] = b;
    }
    return true;
}

std::vector<int16_t> OpenAlAudio::RenderLoopback(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    if (loopback_ && pRenderSamples && device_) pRenderSamples(device_, out.data(), frames);
    return out;
}

bool OpenAlAudio::VoicePlaying(const Voice& v) const {
    if (!v.handle) return false;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int OpenAlAudio::VoiceOf(SoundHandle h) const {
    if (!h) return -1;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].handle == h) return int(i);
    return -1;
}

SoundHandle OpenAlAudio::DoPlay(const std::string& name, int priority, bool loop, double gain,
                                double pitch) {
    if (!ok_) return kNoSound;
    auto it = buffers_.find(name);
    if (it == buffers_.end()) return kNoSound;
    const SoundHandle h = ledger_.Play(name, loop, gain, pitch);
    if (h == kNoSound) return kNoSound;
    int pick = -1;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!VoicePlaying(voices_[i])) { pick = int(i); break; }
    if (pick < 0) {
        // Every voice busy: the lowest-priority play gives way, if lower than
        // this one; otherwise this play is not heard (the ledger keeps it).
        int low = 0;
        for (size_t i = 1; i < voices_.size(); ++i)
            if (voices_[i].priority < voices_[size_t(low)].priority) low = int(i);
        if (voices_[size_t(low)].priority > priority) return h;
        pick = low;
    }
    Voice& v = voices_[size_t(pick)];
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, ALint(it->second));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    v.name = name;
    v.gain = gain;
    SendGain(v);
    alSourcef(v.source, AL_PITCH, float(std::clamp(pitch, 0.1, 4.0)));
    alSourcePlay(v.source);
    v.handle = h;
    v.name = name;
    v.priority = priority;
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
    alSourceStop(voices_[size_t(i)].source);
    voices_[size_t(i)].handle = 0;
}

void OpenAlAudio::StopSound(const std::string& name) {
    ledger_.StopSound(name);
    for (auto& v : voices_)
        if (v.handle && v.name == name) { alSourceStop(v.source); v.handle = 0; }
}

void OpenAlAudio::StopAll() {
    ledger_.StopAll();
    for (auto& v : voices_)
        if (v.handle) { alSourceStop(v.source); v.handle = 0; }
}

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

void OpenAlAudio::Tick() {
    ledger_.Tick();
    for (auto& v : voices_) {
        if (!v.handle) continue;
        if (!VoicePlaying(v)) { v.handle = 0; continue; }
        if (v.fadeStep == 0) continue;
        v.gain += v.fadeStep;
        if ((v.fadeStep > 0 && v.gain >= v.fadeTo) || (v.fadeStep < 0 && v.gain <= v.fadeTo)) {
            v.gain = v.fadeTo;
            v.fadeStep = 0;
        }
        SendGain(v);
    }
}

void OpenAlAudio::SendGain(const Voice& v) {
    alSourcef(v.source, AL_GAIN, float(std::max(0.0, v.gain) * VolumeOf(v.name)));
}

void OpenAlAudio::VolumesChanged() {
    for (auto& v : voices_)
        if (v.handle) SendGain(v);
}
