// Sound synthesiser: turns the text definitions in assets/sounds/*.snd into
// mono sample buffers at start-up, each mastered to its loudness. Pure
// standard C++; the audio layer uploads the result. The definition language
// is described in assets/sounds/README.md.
#pragma once

#include <string>
#include <vector>

namespace synth {

struct Sound {
    // Mono, up to the definition's `peak` ceiling: -1..1 unless the sound is
    // mastered over full scale (one the game plays far under full gain).
    std::vector<float> samples;
    int rate = 44100;
};

// Parses and renders one definition. On error returns false and sets `error`
// to a message that starts with "line N: "; never throws, never crashes on bad
// input. The same text always gives the same samples, bit for bit.
bool Render(const std::string& definitionText, Sound& out, std::string& error);

// Length in seconds that Render would produce (samples / rate, exactly),
// computed without rendering. Returns a negative value on a parse error.
double Duration(const std::string& definitionText);

// What a definition is, without rendering it.
struct Info {
    double duration = 0.0;  // seconds, as Duration()
    bool loop = false;      // the definition is a seamless loop ("loop" line)
    int rate = 44100;
    bool mastered = true;   // false: "peak off", the mixed level is kept
    double loudness = 0.0;  // the level it is mastered to, LUFS (loudness.h)
    double peakDb = 0.0;    // the ceiling of its samples, dBFS
};
bool Inspect(const std::string& definitionText, Info& info, std::string& error);

}  // namespace synth
