/*
 * Plays the loopback mix through an SDL audio device. Open checks the rate, starts SDL's audio and
 * opens the device; from then on SDL calls Fill on its own thread, which renders the mix into
 * SDL's buffer and limits it in place.
 */
#include "platform/sound_output.h"

#include "platform/openal_audio.h"

namespace {
constexpr int kFramesPerFill = 1024;  // about 21 ms: small enough to follow the game's frames
}

std::unique_ptr<SoundOutput> SoundOutput::Open(OpenAlAudio& mix, std::string& error) {
    if (mix.LoopbackRate() != kRate) {
        error = "the sound mix is not made at the output's rate";
        return nullptr;
    }
    std::unique_ptr<SoundOutput> out(new SoundOutput(mix));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // From here on the destructor undoes the start, on the failed return below too.
    out->subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kFramesPerFill;
    want.callback = &SoundOutput::Fill;
    want.userdata = out.get();
    SDL_AudioSpec got{};
    // Exactly this format: SDL converts for the device if it must.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (out->device_ == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SoundOutput::~SoundOutput() {
    // Closing waits for a running Fill, so mix_ and limiter_ are not in use after it.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::Fill(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<SoundOutput*>(self);
    // Two floats make 8 bytes a frame: 8192 bytes are 1024 frames.
    const int frames = bytes / int(2 * sizeof(float));
    float* samples = reinterpret_cast<float*>(stream);
    out->mix_.RenderMix(samples, frames);
    out->limiter_.Process(samples, frames);
}
