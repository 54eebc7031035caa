// Renders sound definitions (assets/sounds/*.snd) to 16-bit WAV files so they
// can be listened to and measured, and times the rendering.
//
// usage: synthwav IN.snd [OUT.wav]          one sound (OUT defaults to IN with .wav)
//        synthwav -d OUTDIR IN.snd...       several sounds into OUTDIR/<name>.wav
//        synthwav -t IN.snd...              time the rendering only, write nothing
//        -r N                               write a loop N times over (hear the seam)
//        IN.snd@GAIN                        play it at GAIN (as the game's Play does)
//
// Each sound's line gives its length, peak, RMS and loudness (K-weighted,
// LUFS: integrated, and the loudest 400 ms), after its gain.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/loudness.h"
#include "audio/synth.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::ofstream& f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    f.write(reinterpret_cast<const char*>(b), 2);
}
void Put32(std::ofstream& f, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((v >> (8 * i)) & 0xFF);
        f.write(&c, 1);
    }
}

// The header goes out before the samples and holds their total size, so the repeats are counted up
// front. For 1000 samples written 3 times, frames is 3000, the data size 6000 and the RIFF size
// 6036.
bool WriteWav(const std::string& path, const synth::Sound& s, int repeats) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const uint32_t frames = static_cast<uint32_t>(s.samples.size() * static_cast<size_t>(repeats));
    f.write("RIFF", 4);
    // The 36 is what follows this field before the samples: 4 bytes of "WAVE", 24 of the format
    // chunk and 8 of the data chunk's header.
    Put32(f, 36 + frames * 2);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, static_cast<uint32_t>(s.rate));
    // Bytes per second: one channel of 2-byte samples. It must agree with the block size and bit
    // depth written next.
    Put32(f, static_cast<uint32_t>(s.rate) * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, frames * 2);
    for (int r = 0; r < repeats; ++r)
        for (float x : s.samples) {
            long v = std::lround(static_cast<double>(x) * 32767.0);
            // Gain can push a sample beyond 1.0, and the cast to 16 bits would wrap it round to
            // the opposite sign. Clamped, 1.5 becomes 49151 and then 32767.
            v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;
            Put16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
    return static_cast<bool>(f);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: synthwav IN.snd [OUT.wav]\n"
                 "       synthwav [-r N] -d OUTDIR IN.snd...\n"
                 "       synthwav -t IN.snd...\n"
                 "       (each IN.snd may be followed by @GAIN, the gain it plays at)\n");
    return 2;
}

}  // namespace

// Gathers all the arguments first, then takes each input through reading, rendering, gain,
// measuring and writing. An input that fails is reported and counted, and the rest still run.
int main(int argc, char** argv) {
    std::string outDir, outFile;
    bool timeOnly = false;
    int repeats = 1;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-t") {
            timeOnly = true;
        } else if (a == "-d" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "-r" && i + 1 < argc) {
            // Text that is not a number reads as 0 and so becomes 1, as do negative counts.
            repeats = std::max(1, std::atoi(argv[++i]));
        } else if (!a.empty() && a[0] == '-') {
            // Also reached by -d or -r as the last argument, since their branches need a value
            // after them.
            return Usage();
        } else {
            inputs.push_back(a);
        }
    }
    if (inputs.empty()) return Usage();
    // Tells "IN.snd OUT.wav" from two inputs by the second one's extension. With -d or -t, both
    // names stay inputs.
    if (!timeOnly && outDir.empty() && inputs.size() == 2 &&
        std::filesystem::path(inputs[1]).extension() == ".wav") {
        outFile = inputs[1];
        inputs.pop_back();
    }

    double totalMs = 0;
    int failures = 0;
    for (const std::string& arg : inputs) {
        std::string in = arg;
        double gain = 1;
        if (size_t at = arg.rfind('@'); at != std::string::npos) {
            in = arg.substr(0, at);
            char* end = nullptr;
            const std::string g = arg.substr(at + 1);
            gain = std::strtod(g.c_str(), &end);
            // An empty gain needs its own test, as strtod then stops at the terminator just as it
            // does after a full parse. The negated range also refuses NaN, which fails every
            // comparison.
            if (g.empty() || *end || !(gain >= 0 && gain <= 16)) {
                std::fprintf(stderr, "%s: bad gain '%s' (a number from 0 to 16)\n", arg.c_str(), g.c_str());
                ++failures;
                continue;
            }
        }
        std::string text, error;
        if (!ReadFile(in, text)) {
            std::fprintf(stderr, "%s: cannot read\n", in.c_str());
            ++failures;
            continue;
        }
        synth::Sound sound;
        auto t0 = std::chrono::steady_clock::now();
        // Only this call is timed; file reading, gain and measuring stay outside the figure.
        bool ok = synth::Render(text, sound, error);
        auto t1 = std::chrono::steady_clock::now();
        double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", in.c_str(), error.c_str());
            ++failures;
            continue;
        }
        totalMs += ms;
        // Applied before measuring and writing, so the printed levels and the WAV both reflect the
        // gain.
        for (float& x : sound.samples) x = static_cast<float>(x * gain);
        synth::Info info;
        synth::Inspect(text, info, error);
        const loudness::Level level = loudness::Measure(sound.samples, sound.rate, info.loop);
        double peak = 0, sum = 0;
        for (float x : sound.samples) {
            peak = std::max(peak, static_cast<double>(std::fabs(x)));
            sum += static_cast<double>(x) * x;
        }
        // An empty sound would otherwise divide zero by zero.
        double rms = sound.samples.empty() ? 0 : std::sqrt(sum / sound.samples.size());
        // The 1e-12 added to peak and RMS keeps the logarithm finite: silence prints as -240 dB.
        std::printf("%-22s %7.3f s  peak %6.1f dB  rms %6.1f dB  integrated %6.1f LUFS  loudest %6.1f LUFS"
                    "  render %7.1f ms\n",
                    std::filesystem::path(in).stem().string().c_str(),
                    static_cast<double>(sound.samples.size()) / sound.rate, 20 * std::log10(peak + 1e-12),
                    20 * std::log10(rms + 1e-12), level.integrated, level.momentaryMax, ms);
        if (timeOnly) continue;
        std::string out = outFile;
        if (out.empty()) {
            std::filesystem::path p(in);
            p.replace_extension(".wav");
            // For sfx/a.snd, the result is sfx/a.wav, or out/a.wav with -d out, which drops the
            // input's own folder.
            out = outDir.empty() ? p.string() : (std::filesystem::path(outDir) / p.filename()).string();
        }
        if (!WriteWav(out, sound, repeats)) {
            std::fprintf(stderr, "%s: cannot write\n", out.c_str());
            ++failures;
        }
    }
    if (inputs.size() > 1) std::printf("total render time %.1f ms\n", totalMs);
    return failures ? 1 : 0;
}
