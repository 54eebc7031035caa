#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "audio/bus_limiter.h"

class OpenAlAudio;

// The game's sound output: SDL's audio device, fed from OpenAL's loopback
// mix through the bus limiter, so that what reaches the speakers never goes
// over the ceiling however many sounds strike at once.
class SoundOutput {
public:
    // The output's rate; the mix is made at it.
    static constexpr int kRate = 48000;

    ~SoundOutput();
    // Starts playing `mix` (a loopback OpenAlAudio at kRate), which must
    // outlive the output. Null with a message when there is no device.
    static std::unique_ptr<SoundOutput> Open(OpenAlAudio& mix, std::string& error);

private:
    SoundOutput(OpenAlAudio& mix) : mix_(mix), limiter_(kRate, kBusCeilingDb) {}
    static void Fill(void* self, Uint8* stream, int bytes);
    OpenAlAudio& mix_;
    BusLimiter limiter_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};
