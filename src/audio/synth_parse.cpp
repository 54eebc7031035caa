// Parser of the sound definition language (see assets/sounds/README.md).
// Line oriented: one keyword and its values per line, "#" starts a comment.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "synth_model.h"

namespace synth::detail {

namespace {

// Turns the text of a sound definition into a Program and works out how long the result lasts.
// Parse hands the text to a Parser, which splits each line into tokens and offers them to the
// handlers of the open block and then to the global settings, writing most values straight into
// the Program. Tracks are kept as raw names and tokens until the last line is read, because they
// may name instruments defined further down; Finish then resolves them into timed events and
// checks the lengths. Handlers share the current tokens, the line number and the error text, and
// parsing stops at the first error. The length functions at the end are used by those checks and
// need resolved tracks.
constexpr int kMaxUnison = 16;
constexpr int kMaxFilters = 8;
constexpr int kMaxLayers = 16;
constexpr int kMaxRepeat = 1000;
// Counted per track, not over the whole definition.
constexpr size_t kMaxEvents = 200000;

// Accepts the text only if all of it is a number: the pointer check rejects "4x" and the finite
// check rejects "inf" and "nan", which from_chars would take. from_chars does not accept a leading
// '+', so one is removed first.
bool ParsePlainNumber(std::string_view s, double& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto res = std::from_chars(s.data(), end, v);
    return res.ec == std::errc() && res.ptr == end && std::isfinite(v);
}

// A plain number or one fraction: "3/4" gives 0.75. Only the first slash splits, so "1/2/3" fails
// because "2/3" is not a plain number. The result is checked again, since a tiny divisor can
// overflow the quotient.
bool ParseNumber(std::string_view s, double& v) {
    size_t slash = s.find('/');
    if (slash == std::string_view::npos) return ParsePlainNumber(s, v);
    double a = 0, b = 0;
    if (!ParsePlainNumber(s.substr(0, slash), a) || !ParsePlainNumber(s.substr(slash + 1), b) ||
        b == 0.0)
        return false;
    v = a / b;
    return std::isfinite(v);
}

// Note names: C4 (middle C), F#3, Bb5. A4 = 440 Hz.
bool ParseNote(std::string_view s, double& hz) {
    // The shortest note is a letter and an octave digit, which also makes the look at s[1] below
    // valid. Letters must be upper case. hz is written only on success, so callers can try a note
    // first and fall back to something else.
    if (s.size() < 2) return false;
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s[0] < 'A' || s[0] > 'G') return false;
    int semi = kSemis[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#') {
        ++semi;
        ++i;
    } else if (s[i] == 'b') {
        --semi;
        ++i;
    }
    // With "Ab" nothing is left after the flat, so the octave is empty and the text is not a note.
    // Octaves run from 0 to 9, and the end pointer check refuses trailing characters.
    std::string_view oct = s.substr(i);
    if (oct.empty() || oct.size() > 2) return false;
    int o = 0;
    auto res = std::from_chars(oct.data(), oct.data() + oct.size(), o);
    if (res.ec != std::errc() || res.ptr != oct.data() + oct.size() || o < 0 || o > 9) return false;
    // A sharp or flat may cross the octave: Cb4 has semi -1 and gives 59, the same as B3. C4 gives
    // 12 * 5 + 0 = 60, nine semitones under A4 (69), so 440 * 2^(-9/12) is about 261.63 Hz.
    int midi = 12 * (o + 1) + semi;
    hz = 440.0 * std::exp2((midi - 69) / 12.0);
    return true;
}

// Selects the range and the stored unit of a curve's values. Freq and Cutoff are stored as log2,
// so a linear segment covers equal musical intervals in equal times: halfway from 220 to 880 Hz is
// 440 Hz, not 550. Level and Semis are stored as written.
enum class ValKind { Level, Freq, Cutoff, Semis };

// A pattern token copied out of the text together with its line, so that an error found while
// resolving the track can still point at the place where it was written.
struct RawToken {
    std::string text;
    int line = 0;
};

struct Pattern {
    std::string name;
    std::vector<RawToken> tokens;
};

// A track as written. The step, gate and transpose values are applied only in ResolveTrack, so the
// last such line in the block holds for all of the track's patterns, including those above it.
struct PendingTrack {
    Track track;
    std::string inst;
    int instLine = 0;
    std::vector<std::pair<std::string, std::string>> maps;  // key -> instrument
    // Runs parallel to `maps`: the line of each pair, for error messages.
    std::vector<int> mapLines;
    double stepBeats = 0.5;
    double gateFrac = 0.9;
    double transpose = 0.0;
    std::vector<Pattern> pats;
    std::vector<std::pair<std::string, int>> play;  // pattern name, line
};

// Answer of a line handler. NotMine means the keyword was not recognised and nothing was changed,
// so the next handler may try; Error means the message is already in err_ and parsing must stop.
enum class Result { NotMine, Ok, Error };

// Does a single pass over one text and fills the Program it was given as it goes, so after a
// failure that Program holds whatever was read up to then.
class Parser {
public:
    explicit Parser(Program& prog) : prog_(prog) {}

    bool Run(const std::string& text, std::string& error) {
        // Finish runs only when every line was accepted, since it relies on complete blocks.
        bool ok = ParseLines(text) && Finish();
        if (!ok) error = err_;
        return ok;
    }

private:
    enum class Block { None, Voice, Instrument, Track };

    Program& prog_;
    Block block_ = Block::None;
    int line_ = 0;
    int lastLine_ = 1;
    bool sawContent_ = false;
    std::string err_;
    // Views into the text passed to Run, valid for the current line only. Anything needed later
    // has to be copied into a string, as the names and pattern tokens are.
    std::vector<std::string_view> t_;
    std::vector<PendingTrack> tracks_;
    // Points into a vector that grows, so each place that adds a voice, an instrument or a layer
    // must set it again. It is used only while a voice or instrument block is open.
    Layer* layer_ = nullptr;  // layer being filled (voice or instrument)

    // Returns false in every case, so it can end a check with `return Fail(...)` or stand as the
    // last term of an || chain. It reports the current line_.
    bool Fail(const std::string& msg) {
        err_ = "line " + std::to_string(line_) + ": " + msg;
        return false;
    }
    // For errors noticed later than the line that caused them. It moves line_ to that line, which
    // does no harm because parsing ends there.
    bool FailAt(int line, const std::string& msg) {
        line_ = line;
        return Fail(msg);
    }
    std::string Kw() const { return std::string(t_[0]); }

    bool ParseLines(const std::string& text) {
        size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 mark some editors add
        line_ = 0;
        // The <= lets an empty text, or one ending in a newline, pass through once more as an
        // empty line. When no newline is left, nl is the text size, so pos ends one beyond it and
        // the loop stops.
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            if (nl == std::string::npos) nl = text.size();
            std::string_view line(text.data() + pos, nl - pos);
            ++line_;
            if (!Tokenize(line)) return false;
            if (!t_.empty()) {
                sawContent_ = true;
                lastLine_ = line_;
                if (!Line()) return false;
            }
            pos = nl + 1;
        }
        return true;
    }

    // Splits on blanks, with '\r' counted as one so that CRLF files read the same. A line that is
    // blank or only a comment leaves no tokens and is skipped by the caller.
    bool Tokenize(std::string_view line) {
        t_.clear();
        size_t i = 0;
        while (i < line.size()) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i;
                continue;
            }
            if (c == '#') break;  // comment (a '#' inside a word is a sharp: F#4)
            if (c < 32 || c >= 127) return Fail("unexpected character (code " + std::to_string(c) + ")");
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
                   line[j] != '\f' && line[j] != '\v')
                ++j;
            t_.push_back(line.substr(i, j - i));
            i = j;
        }
        return true;
    }

    // ---- value helpers -------------------------------------------------

    bool Number(size_t i, double& v, const char* what, double lo, double hi) {
        // Reports a missing token itself, so handlers such as "fm", "repeat" and the filter's "q"
        // can ask for a value without counting tokens first. Both limits are inclusive.
        if (i >= t_.size()) return Fail(std::string("'") + what + "' needs more values");
        if (!ParseNumber(t_[i], v))
            return Fail("bad number '" + std::string(t_[i]) + "' for '" + what + "'");
        if (v < lo || v > hi)
            return Fail("'" + std::string(t_[i]) + "' for '" + what + "' is out of range (" +
                        Fmt(lo) + " to " + Fmt(hi) + ")");
        return true;
    }

    static std::string Fmt(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }

    // Times are seconds, or beats with a "b" suffix (needs a tempo).
    bool Time(size_t i, double& v, const char* what, double hi = kMaxLength) {
        if (i >= t_.size()) return Fail(std::string("'") + what + "' needs more values");
        std::string_view s = t_[i];
        bool beats = false;
        // The suffix is cut off before the number is read, so fractions work too: at tempo 120,
        // "3/4b" is 0.75 * 60 / 120 = 0.375 s. A bare number and one ending in 's' mean the same.
        if (!s.empty() && s.back() == 'b') {
            beats = true;
            s.remove_suffix(1);
        } else if (!s.empty() && s.back() == 's') {
            s.remove_suffix(1);
        }
        if (!ParseNumber(s, v))
            return Fail("bad time '" + std::string(t_[i]) + "' for '" + what + "'");
        if (beats) {
            // Beats become seconds right here, not at the end, so the tempo must already have been
            // read. This applies to the global "length" and "tail" lines as well.
            if (prog_.tempo <= 0) return Fail("beat time '" + std::string(t_[i]) + "' needs a 'tempo' line first");
            v *= 60.0 / prog_.tempo;
        }
        // Checked after the conversion, so the limit is in seconds even for a time given in beats.
        if (v < 0 || v > hi)
            return Fail("time '" + std::string(t_[i]) + "' for '" + what + "' is out of range (0 to " +
                        Fmt(hi) + " s)");
        return true;
    }

    bool Value(size_t i, ValKind kind, double& v, const char* what) {
        // Reads the token without a bounds check; ParseCurve makes sure that it exists before each
        // call.
        std::string_view s = t_[i];
        switch (kind) {
            case ValKind::Level:
                return Number(i, v, what, -64.0, 64.0);
            case ValKind::Semis:
                return Number(i, v, what, -96.0, 96.0);
            case ValKind::Freq: {
                double hz = 0;
                // Notes are tried first and skip the range test, as every note that ParseNote
                // accepts lies inside it: Cb0 is about 15.4 Hz and B#9 about 16744 Hz.
                if (!ParseNote(s, hz)) {
                    if (!ParseNumber(s, hz))
                        return Fail("bad pitch '" + std::string(s) + "' for '" + what +
                                    "' (a frequency in Hz or a note like C4, F#3, Bb5)");
                    if (hz < 1.0 || hz > 20000.0)
                        return Fail("pitch '" + std::string(s) + "' for '" + what + "' is out of range (1 to 20000 Hz)");
                }
                v = std::log2(hz);
                return true;
            }
            case ValKind::Cutoff: {
                double hz = 0;
                // Deliberately wide, because whether the value is in Hz or a multiple of the pitch
                // is not known until a "key" further along the line. The lower limit above zero
                // keeps log2 finite. LayerLine applies the exact range afterwards.
                if (!Number(i, hz, what, 0.001, 22050.0)) return false;
                v = std::log2(hz);
                return true;
            }
        }
        return false;
    }

    // value [> value time] [~ value time] ...
    bool ParseCurve(size_t& i, ValKind kind, Curve& c, const char* what) {
        // Starting from an empty curve makes a repeated line replace the earlier one instead of
        // adding segments to it.
        c = Curve{};
        c.set = true;
        if (i >= t_.size()) return Fail(std::string("'") + what + "' needs a value");
        if (!Value(i, kind, c.start, what)) return false;
        ++i;
        // Each segment takes three tokens: "0 > 1 0.01 ~ 0 0.4" is a start of 0, a linear rise to
        // 1 in 0.01 s and a curved fall to 0 in 0.4 s. The loop stops at the first token that is
        // not a segment sign and leaves i there, so the caller decides whether options may follow
        // or calls NoMore.
        while (i < t_.size() && (t_[i] == ">" || t_[i] == "~")) {
            Curve::Seg seg;
            seg.shape = t_[i] == "~" ? SegShape::Curved : SegShape::Linear;
            if (i + 2 >= t_.size())
                return Fail(std::string("'") + what + "': '" + std::string(t_[i]) +
                            "' must be followed by a value and a time");
            if (!Value(i + 1, kind, seg.target, what) || !Time(i + 2, seg.time, what)) return false;
            c.segs.push_back(seg);
            if (c.segs.size() > 256) return Fail(std::string("'") + what + "' has too many segments");
            i += 3;
        }
        return true;
    }

    bool NoMore(size_t i) {
        if (i < t_.size())
            return Fail("unexpected '" + std::string(t_[i]) + "' after '" + Kw() + "'");
        return true;
    }
    // Counts the values after the keyword, so t_ must not be empty. With too many, the message
    // names the first surplus one: for "gain 1 2" that is '2'.
    bool Args(size_t lo, size_t hi) {
        size_t n = t_.size() - 1;
        if (n < lo) return Fail("'" + Kw() + "' needs " + std::to_string(lo) + " value" + (lo == 1 ? "" : "s"));
        if (n > hi) return NoMore(hi + 1);
        return true;
    }

    // ---- lines ---------------------------------------------------------

    bool Line() {
        const std::string_view kw = t_[0];
        // The block keywords are tested before any handler, so they end the open block wherever
        // they appear; "layer" instead continues an instrument.
        if (kw == "voice") return StartVoice();
        if (kw == "instrument") return StartInstrument();
        if (kw == "layer") return StartLayer();
        if (kw == "track") return StartTrack();

        // The block's own handlers come before the global one, so "echo" inside a track sets that
        // track's echo. A global keyword that no block handler takes reaches GlobalLine, which
        // reports that it is misplaced.
        if (block_ == Block::Voice || block_ == Block::Instrument) {
            Result r = LayerLine(*layer_);
            if (r == Result::Ok) return true;
            if (r == Result::Error) return false;
            if (block_ == Block::Voice) {
                r = VoiceLine(prog_.voices.back());
                if (r == Result::Ok) return true;
                if (r == Result::Error) return false;
            }
        } else if (block_ == Block::Track) {
            Result r = TrackLine(tracks_.back());
            if (r == Result::Ok) return true;
            if (r == Result::Error) return false;
        }
        Result g = GlobalLine();
        if (g == Result::Ok) return true;
        if (g == Result::Error) return false;
        if (block_ == Block::Instrument && (kw == "at" || kw == "len" || kw == "repeat"))
            return Fail("'" + Kw() + "' belongs to voices; an instrument's notes take their timing from the tracks");
        return Fail("unknown keyword '" + Kw() + "'" + BlockHint());
    }

    std::string BlockHint() const {
        switch (block_) {
            case Block::Voice: return " in a voice block";
            case Block::Instrument: return " in an instrument block";
            case Block::Track: return " in a track block";
            case Block::None: break;
        }
        return "";
    }

    Result GlobalLine() {
        const std::string_view kw = t_[0];
        // Must name every keyword handled below: one missing here would return NotMine before
        // reaching its branch. Testing the list first lets a misplaced setting get its own message
        // rather than "unknown keyword".
        static const char* kGlobals[] = {"tempo", "seed", "loudness", "peak", "length", "tail", "loop", "echo", "reverb"};
        bool known = std::any_of(std::begin(kGlobals), std::end(kGlobals),
                                 [&](const char* g) { return kw == g; });
        if (!known) return Result::NotMine;
        if (block_ != Block::None) {
            Fail("'" + Kw() + "' is a setting of the whole sound and must come before the first block");
            return Result::Error;
        }
        auto ok = [](bool b) { return b ? Result::Ok : Result::Error; };
        double v = 0;
        if (kw == "tempo") return ok(Args(1, 1) && Number(1, prog_.tempo, "tempo", 20, 400));
        if (kw == "seed") {
            // The range is exactly that of uint32_t, which keeps the conversion below defined. A
            // fraction is dropped: 2.7 becomes 2.
            if (!Args(1, 1) || !Number(1, v, "seed", 0, 4294967295.0)) return Result::Error;
            prog_.seed = static_cast<uint32_t>(v);
            return Result::Ok;
        }
        if (kw == "loudness") return ok(Args(1, 1) && Number(1, prog_.loudnessLufs, "loudness", -60, 12));
        if (kw == "peak") {
            if (t_.size() == 2 && t_[1] == "off") {
                prog_.normalise = false;  // keep the mixed level (for comparing levels)
                return Result::Ok;
            }
            return ok(Args(1, 1) && Number(1, prog_.peakDb, "peak", -60, 24));
        }
        if (kw == "length") return ok(Args(1, 1) && Time(1, prog_.length, "length"));
        if (kw == "tail") return ok(Args(1, 1) && Time(1, prog_.tail, "tail", 30));
        if (kw == "loop") {
            prog_.loop = true;
            return ok(Args(0, 0));
        }
        if (kw == "echo") return ok(EchoArgs(prog_.echo));
        if (kw == "reverb") {
            Reverb& r = prog_.reverb;
            r.on = true;
            if (!Args(1, 3) || !Number(1, r.mix, "reverb", 0, 1)) return Result::Error;
            if (t_.size() > 2 && !Number(2, r.size, "reverb", 0, 1)) return Result::Error;
            if (t_.size() > 3 && !Number(3, r.damp, "reverb", 0, 1)) return Result::Error;
            return Result::Ok;
        }
        return Result::NotMine;
    }

    bool EchoArgs(Echo& e) {
        e.on = true;
        // Evaluated left to right, so the token count is checked before the values and the minimum
        // delay only once the delay has been read. Fail returns false and so ends the chain with
        // its message.
        return Args(3, 3) && Time(1, e.delay, "echo", 5.0) && Number(2, e.feedback, "echo", 0, 0.95) &&
               Number(3, e.mix, "echo", 0, 2) && (e.delay >= 0.001 || Fail("echo delay must be at least 0.001 s"));
    }

    bool StartVoice() {
        // Checks the block being left, and must run before a new voice is added because it looks
        // at voices.back(). A name after "voice" is accepted but not stored.
        if (!FinishBlock()) return false;
        if (t_.size() > 2) return NoMore(2);
        prog_.voices.emplace_back();
        prog_.voices.back().layer.line = line_;
        layer_ = &prog_.voices.back().layer;
        block_ = Block::Voice;
        return true;
    }

    bool StartInstrument() {
        if (!FinishBlock()) return false;
        if (t_.size() != 2) return Fail("'instrument' needs a name");
        std::string name(t_[1]);
        for (const Instrument& in : prog_.instruments)
            if (in.name == name) return Fail("instrument '" + name + "' is defined twice");
        prog_.instruments.emplace_back();
        Instrument& in = prog_.instruments.back();
        in.line = line_;
        in.name = name;
        // The first layer exists from the start, so settings directly under "instrument" belong to
        // it and each "layer" line adds a further one. Two "layer" lines make three layers.
        in.layers.emplace_back();
        in.layers.back().line = line_;
        layer_ = &in.layers.back();
        block_ = Block::Instrument;
        return true;
    }

    bool StartLayer() {
        if (block_ != Block::Instrument) return Fail("'layer' belongs inside an instrument block");
        if (!Args(0, 0)) return false;
        Instrument& in = prog_.instruments.back();
        if (static_cast<int>(in.layers.size()) >= kMaxLayers)
            return Fail("too many layers in instrument '" + in.name + "'");
        in.layers.emplace_back();
        in.layers.back().line = line_;
        layer_ = &in.layers.back();
        return true;
    }

    bool StartTrack() {
        if (!FinishBlock()) return false;
        if (t_.size() > 2) return NoMore(2);
        tracks_.emplace_back();
        tracks_.back().track.line = line_;
        // The count is taken after the new entry is added, so an unnamed first track is "track1".
        tracks_.back().track.name = t_.size() > 1 ? std::string(t_[1]) : "track" + std::to_string(tracks_.size());
        block_ = Block::Track;
        return true;
    }

    // Called when another block starts and once more from Finish, since no further block follows
    // the last one. An "adsr" voice needs a "len" too, because its envelope follows the gate; "len
    // 0" counts as given.
    bool FinishBlock() {
        int keep = line_;
        if (block_ == Block::Voice) {
            const Voice& v = prog_.voices.back();
            if (!v.layer.env.set && v.len < 0)
                return FailAt(v.layer.line, "voice needs a 'len' (or an 'env' that sets its length)");
        }
        line_ = keep;
        return true;
    }

    Result LayerLine(Layer& l) {
        const std::string_view kw = t_[0];
        auto ok = [](bool b) { return b ? Result::Ok : Result::Error; };
        size_t i = 1;
        if (kw == "wave") {
            if (!Args(1, 2)) return Result::Error;
            const std::string_view w = t_[1];
            if (w == "sine") l.wave = Wave::Sine;
            else if (w == "square") l.wave = Wave::Square;
            else if (w == "saw") l.wave = Wave::Saw;
            else if (w == "triangle") l.wave = Wave::Triangle;
            else if (w == "noise") l.wave = Wave::Noise;
            else if (w == "crunch") l.wave = Wave::Crunch;
            else if (w == "pluck") l.wave = Wave::Pluck;
            else {
                Fail("unknown wave '" + std::string(w) + "' (sine, square, saw, triangle, noise, crunch, pluck)");
                return Result::Error;
            }
            if (t_.size() > 2) return ok(Number(2, l.width, "wave", 0.01, 0.99));
            return Result::Ok;
        }
        if (kw == "width") return ok(Args(1, 1) && Number(1, l.width, "width", 0.01, 0.99));
        if (kw == "pitch") return ok(ParseCurve(i, ValKind::Freq, l.pitch, "pitch") && NoMore(i));
        if (kw == "bend") return ok(ParseCurve(i, ValKind::Semis, l.bend, "bend") && NoMore(i));
        // Stands before both branches, so whichever of the two lines comes second is refused.
        // LayerDuration relies on a layer having at most one of them.
        if ((kw == "env" && l.adsr) || (kw == "adsr" && l.env.set)) {
            Fail("a layer takes either 'env' or 'adsr', not both");
            return Result::Error;
        }
        if (kw == "env") {
            if (!ParseCurve(i, ValKind::Level, l.env, "env") || !NoMore(i)) return Result::Error;
            // Time limits each segment on its own; many segments could still add up to more than
            // the limit.
            return ok(l.env.Total() <= kMaxLength || Fail("'env' is too long"));
        }
        if (kw == "adsr") {
            l.adsr = true;
            return ok(Args(4, 4) && Time(1, l.a, "adsr", 60) && Time(2, l.d, "adsr", 60) &&
                      Number(3, l.s, "adsr", 0, 1) && Time(4, l.r, "adsr", 60));
        }
        if (kw == "vibrato") {
            // Reset first, so that a second "vibrato" line without a delay does not keep the delay
            // of the earlier one. "jitter" does the same with its rate.
            l.vibDelay = 0;
            return ok(Args(2, 3) && Number(1, l.vibRate, "vibrato", 0, 100) &&
                      Number(2, l.vibDepth, "vibrato", 0, 24) &&
                      (t_.size() < 4 || Time(3, l.vibDelay, "vibrato", 60)));
        }
        if (kw == "tremolo")
            return ok(Args(2, 2) && Number(1, l.tremRate, "tremolo", 0, 500) && Number(2, l.tremDepth, "tremolo", 0, 1));
        if (kw == "fm") {
            if (!Number(1, l.fmRatio, "fm", 0.001, 64)) return Result::Error;
            // The ratio is token 1, so the index curve starts at token 2.
            i = 2;
            if (!ParseCurve(i, ValKind::Level, l.fmIndex, "fm") || !NoMore(i)) return Result::Error;
            return Result::Ok;
        }
        if (kw == "jitter") {
            l.jitterRate = 10;
            return ok(Args(1, 2) && Number(1, l.jitterAmount, "jitter", 0, 24) &&
                      (t_.size() < 3 || Number(2, l.jitterRate, "jitter", 0.1, 2000)));
        }
        if (kw == "drive") return ok(Args(1, 1) && Number(1, l.drive, "drive", 0, 50));
        if (kw == "unison") {
            double n = 1;
            if (!Args(2, 2) || !Number(1, n, "unison", 1, kMaxUnison) || !Number(2, l.unisonCents, "unison", 0, 2400))
                return Result::Error;
            if (n != std::floor(n)) {
                Fail("'unison' needs a whole number of voices");
                return Result::Error;
            }
            l.unison = static_cast<int>(n);
            return Result::Ok;
        }
        if (kw == "gain") return ok(Args(1, 1) && Number(1, l.gain, "gain", 0, 64));
        if (kw == "damp") return ok(Args(1, 1) && Number(1, l.damp, "damp", 0, 1));
        if (kw == "lowpass" || kw == "highpass" || kw == "bandpass") {
            if (static_cast<int>(l.filters.size()) >= kMaxFilters) {
                Fail("too many filters in one layer");
                return Result::Error;
            }
            // Unlike the other layer settings, filter lines add up: each one appends another
            // filter in the order written.
            Filter f;
            f.kind = kw == "lowpass" ? FilterKind::Low : kw == "highpass" ? FilterKind::High : FilterKind::Band;
            const std::string what(kw);
            if (!ParseCurve(i, ValKind::Cutoff, f.cutoff, what.c_str()))
                return Result::Error;
            while (i < t_.size()) {
                if (t_[i] == "q") {
                    if (!Number(i + 1, f.q, "q", 0.1, 50)) return Result::Error;
                    i += 2;
                } else if (t_[i] == "key") {
                    f.key = true;
                    ++i;
                } else {
                    NoMore(i);
                    return Result::Error;
                }
            }
            // Key-following cutoffs are multiples of the pitch; fixed ones are Hz.
            double lo = f.key ? std::log2(0.01) : std::log2(10.0);
            double hi = f.key ? std::log2(64.0) : std::log2(22050.0);
            auto bad = [&](double v) { return v < lo - 1e-9 || v > hi + 1e-9; };
            bool anyBad = bad(f.cutoff.start);
            for (const auto& s : f.cutoff.segs) anyBad = anyBad || bad(s.target);
            if (anyBad) {
                Fail(f.key ? "key cutoff must be a multiple of the pitch from 0.01 to 64"
                           : "cutoff must be from 10 to 22050 Hz");
                return Result::Error;
            }
            l.filters.push_back(std::move(f));
            return Result::Ok;
        }
        return Result::NotMine;
    }

    Result VoiceLine(Voice& v) {
        const std::string_view kw = t_[0];
        auto ok = [](bool b) { return b ? Result::Ok : Result::Error; };
        if (kw == "at") return ok(Args(1, 1) && Time(1, v.at, "at"));
        if (kw == "len") return ok(Args(1, 1) && Time(1, v.len, "len"));
        if (kw == "repeat") {
            double n = 1;
            // The count includes the first hit, so "repeat 4 0.5" puts the last one 3 * 0.5 = 1.5
            // s after the voice's start.
            if (!Number(1, n, "repeat", 1, kMaxRepeat) || !Time(2, v.interval, "repeat", 60)) return Result::Error;
            if (n != std::floor(n)) {
                Fail("'repeat' needs a whole number");
                return Result::Error;
            }
            v.repeat = static_cast<int>(n);
            size_t i = 3;
            // Options come in pairs of a name and a value, in either order. If the value is
            // missing, Number reports it.
            while (i < t_.size()) {
                if (t_[i] == "decay") {
                    if (!Number(i + 1, v.decay, "decay", 0, 4)) return Result::Error;
                } else if (t_[i] == "step") {
                    if (!Number(i + 1, v.step, "step", -48, 48)) return Result::Error;
                } else {
                    NoMore(i);
                    return Result::Error;
                }
                i += 2;
            }
            return Result::Ok;
        }
        return Result::NotMine;
    }

    Result TrackLine(PendingTrack& pt) {
        const std::string_view kw = t_[0];
        auto ok = [](bool b) { return b ? Result::Ok : Result::Error; };
        if (kw == "inst") {
            if (!Args(1, 1)) return Result::Error;
            pt.inst = std::string(t_[1]);
            pt.instLine = line_;
            return Result::Ok;
        }
        if (kw == "map") {
            // Whole pairs plus the keyword make an odd token count, so an even one means that a
            // partner is missing.
            if (t_.size() < 3 || t_.size() % 2 == 0) {
                Fail("'map' takes pairs: a hit name and an instrument");
                return Result::Error;
            }
            for (size_t i = 1; i + 1 < t_.size(); i += 2) {
                std::string key(t_[i]);
                double hz = 0;
                // ResolveTrack looks for pattern signs, '+', '@' and notes before hit names, so a
                // key of this form could never be found there.
                if (ParseNote(key, hz) || key == "." || key == "-" || key == "|" || key == "x" ||
                    key.find_first_of("+@") != std::string::npos) {
                    Fail("'" + key + "' cannot be a hit name (it looks like a note or a pattern sign)");
                    return Result::Error;
                }
                pt.maps.emplace_back(key, std::string(t_[i + 1]));
                pt.mapLines.push_back(line_);
            }
            return Result::Ok;
        }
        if (kw == "step") {
            double div = 0;
            if (!Args(1, 1) || !Number(1, div, "step", 0.25, 128)) return Result::Error;
            // The value divides a whole note of four beats: 16 gives 0.25 beats per step, and 8
            // gives the default 0.5.
            pt.stepBeats = 4.0 / div;
            return Result::Ok;
        }
        if (kw == "gate") return ok(Args(1, 1) && Number(1, pt.gateFrac, "gate", 0.01, 4));
        if (kw == "transpose") return ok(Args(1, 1) && Number(1, pt.transpose, "transpose", -48, 48));
        if (kw == "gain") return ok(Args(1, 1) && Number(1, pt.track.gain, "gain", 0, 64));
        if (kw == "echo") return ok(EchoArgs(pt.track.echo));
        if (kw == "pat") {
            if (t_.size() < 2) {
                Fail("'pat' needs a name");
                return Result::Error;
            }
            std::string name(t_[1]);
            Pattern* p = nullptr;
            for (Pattern& q : pt.pats)
                if (q.name == name) p = &q;
            if (!p) {
                pt.pats.push_back(Pattern{name, {}});
                p = &pt.pats.back();
            }
            for (size_t i = 2; i < t_.size(); ++i) p->tokens.push_back(RawToken{std::string(t_[i]), line_});
            return Result::Ok;
        }
        if (kw == "play") {
            if (t_.size() < 2) {
                Fail("'play' needs pattern names");
                return Result::Error;
            }
            for (size_t i = 1; i < t_.size(); ++i) {
                std::string_view s = t_[i];
                double times = 1;
                size_t star = s.find('*');
                if (star != std::string_view::npos) {
                    std::string_view n = s.substr(star + 1);
                    // The range is checked before the cast to int. "A*4" puts four entries for A
                    // into the play list, and the size check inside the loop stops the expansion
                    // as soon as the list is too long.
                    if (!ParseNumber(n, times) || times < 1 || times > 1000 || times != std::floor(times)) {
                        Fail("bad repeat count in '" + std::string(s) + "'");
                        return Result::Error;
                    }
                    s = s.substr(0, star);
                }
                for (int k = 0; k < static_cast<int>(times); ++k) {
                    pt.play.emplace_back(std::string(s), line_);
                    if (pt.play.size() > 100000) {
                        Fail("play list is too long");
                        return Result::Error;
                    }
                }
            }
            return Result::Ok;
        }
        return Result::NotMine;
    }

    // ---- after the last line -------------------------------------------

    int FindInstrument(const std::string& name) const {
        for (size_t i = 0; i < prog_.instruments.size(); ++i)
            if (prog_.instruments[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Walks the play list step by step and turns pattern tokens into events in seconds. All
    // instruments must be known by now, and the tempo must be set because every time is derived
    // from it.
    bool ResolveTrack(PendingTrack& pt) {
        Track& tr = pt.track;
        if (prog_.tempo <= 0) return FailAt(tr.line, "tracks need a 'tempo' line before the first block");
        if (pt.play.empty()) return FailAt(tr.line, "track '" + tr.name + "' has no 'play' line");
        int inst = -1;
        if (!pt.inst.empty()) {
            inst = FindInstrument(pt.inst);
            if (inst < 0) return FailAt(pt.instLine, "unknown instrument '" + pt.inst + "'");
        }
        std::vector<int> mapInst;
        for (size_t i = 0; i < pt.maps.size(); ++i) {
            int m = FindInstrument(pt.maps[i].second);
            if (m < 0) return FailAt(pt.mapLines[i], "unknown instrument '" + pt.maps[i].second + "'");
            mapInst.push_back(m);
        }
        const double spb = 60.0 / prog_.tempo;
        std::vector<size_t> open;  // notes still sounding: a '-' lengthens them
        // Parallel to tr.events: the number of steps each note is held. The indices in `open`
        // refer to both, so an event and its step count must be added together.
        std::vector<int> steps;
        double beat = 0.0;
        for (const auto& [patName, playLine] : pt.play) {
            const Pattern* pat = nullptr;
            for (const Pattern& p : pt.pats)
                if (p.name == patName) pat = &p;
            if (!pat) return FailAt(playLine, "unknown pattern '" + patName + "' in track '" + tr.name + "'");
            for (const RawToken& rt : pat->tokens) {
                const std::string& tok = rt.text;
                if (tok == "|") continue;
                // Lengthens all notes of the last chord. `open` is not cleared between patterns,
                // so a pattern that starts with '-' holds on to the notes that ended the one
                // before. After a rest nothing is open and only time moves on.
                if (tok == "-") {
                    for (size_t o : open) ++steps[o];
                    beat += pt.stepBeats;
                    continue;
                }
                open.clear();
                if (tok == ".") {
                    beat += pt.stepBeats;
                    continue;
                }
                size_t start = 0;
                while (start <= tok.size()) {
                    size_t plus = tok.find('+', start);
                    if (plus == std::string::npos) plus = tok.size();
                    std::string part = tok.substr(start, plus - start);
                    double vel = 1.0;
                    size_t at = part.find('@');
                    if (at != std::string::npos) {
                        if (!ParseNumber(std::string_view(part).substr(at + 1), vel) || vel < 0 || vel > 4)
                            return FailAt(rt.line, "bad velocity in '" + tok + "' (a number from 0 to 4 after '@')");
                        part.resize(at);
                    }
                    Event ev;
                    ev.time = beat * spb;
                    ev.vel = vel;
                    ev.transpose = pt.transpose;
                    double hz = 0;
                    if (part.empty()) return FailAt(rt.line, "empty note in '" + tok + "'");
                    if (ParseNote(part, hz) || part == "x") {
                        if (inst < 0)
                            return FailAt(rt.line, "'" + part + "' needs an 'inst' line in track '" + tr.name + "'");
                        ev.inst = inst;
                        // A frequency of 0 stands for the instrument's own pitch, used for "x" and
                        // for mapped hits.
                        ev.freq = part == "x" ? 0.0 : hz;
                    } else {
                        int m = -1;
                        for (size_t i = 0; i < pt.maps.size(); ++i)
                            if (pt.maps[i].first == part) m = mapInst[i];
                        if (m < 0)
                            return FailAt(rt.line, "unknown note or hit '" + part + "' in track '" + tr.name +
                                                       "' (notes look like C4, F#3, Bb5; hits need a 'map')");
                        ev.inst = m;
                        ev.freq = 0.0;
                    }
                    tr.events.push_back(ev);
                    steps.push_back(1);
                    open.push_back(tr.events.size() - 1);
                    if (tr.events.size() > kMaxEvents) return FailAt(rt.line, "too many notes");
                    start = plus + 1;
                }
                beat += pt.stepBeats;
            }
            // Tested after each played pattern, so an overlong play list stops early. Trailing
            // rests count as well.
            if (beat * spb > kMaxLength) return FailAt(playLine, "track '" + tr.name + "' is longer than " + Fmt(kMaxLength) + " s");
        }
        // Only possible after the whole walk, as a later '-' may still lengthen a note. At tempo
        // 120 with the default step and gate, "C4 - -" holds three steps: 3 * 0.5 * 0.5 * 0.9 =
        // 0.675 s. A gate above 1 makes notes overlap the following step.
        for (size_t i = 0; i < tr.events.size(); ++i)
            tr.events[i].gate = steps[i] * pt.stepBeats * spb * pt.gateFrac;
        prog_.sequenceEnd = std::max(prog_.sequenceEnd, beat * spb);
        return true;
    }

    bool Finish() {
        if (!FinishBlock()) return false;
        // Tracks must be resolved and moved into the program before the checks below, which look
        // at their events and at the sequence end.
        for (PendingTrack& pt : tracks_) {
            if (!ResolveTrack(pt)) return false;
            prog_.tracks.push_back(std::move(pt.track));
        }
        bool anything = !prog_.voices.empty();
        // A track made only of rests has no events and does not count as something to play,
        // whereas any voice does.
        for (const Track& t : prog_.tracks) anything = anything || !t.events.empty();
        if (!anything) {
            line_ = sawContent_ ? lastLine_ : 1;
            return Fail(sawContent_ ? "nothing to play: add a voice or a track with notes"
                                    : "empty definition: nothing to play");
        }
        // Refuse definitions that would be absurdly long to render.
        for (const Voice& v : prog_.voices) {
            double end = v.at + (v.repeat - 1) * v.interval + LayerDuration(v.layer, v.len);
            if (end > kMaxLength) return FailAt(v.layer.line, "voice ends after " + Fmt(kMaxLength) + " s");
        }
        // The allowance above kMaxLength leaves room for the longest "tail", 30 s, and for notes
        // that ring on a little after the last step.
        if (ProgramLength(prog_) > kMaxLength + 31.0) return FailAt(lastLine_, "sound is longer than " + Fmt(kMaxLength) + " s");
        return true;
    }
};

}  // namespace

double Curve::Total() const {
    double t = 0;
    for (const Seg& s : segs) t += s.time;
    return t;
}

// Finds the segment containing t by subtracting the times of those before it; t should be 0 or
// more. For "0 > 1 0.1 ~ 0 0.4", t = 0.05 gives 0.5, t = 0.3 is halfway down the curved part and
// gives about 0.076, and from 0.5 on the value stays 0. A segment with time 0 is a jump, since t <
// 0 fails and `from` moves straight to its target.
double Curve::At(double t) const {
    double from = start;
    for (const Seg& s : segs) {
        if (t < s.time) return from + (s.target - from) * Shape(s.time > 0 ? t / s.time : 1.0, s.shape);
        t -= s.time;
        from = s.target;
    }
    return from;
}

// An "env" fixes the length whatever the gate is. Otherwise the gate counts, with -1 (not given)
// treated as 0: "adsr" adds its release, so gate 0.5 and release 0.1 give 0.6 s, and attack and
// decay do not extend it. A layer with neither lasts 5 ms beyond its gate, or not at all when the
// gate is 0.
double LayerDuration(const Layer& layer, double gate) {
    if (layer.env.set) return layer.env.Total();
    gate = std::max(gate, 0.0);
    if (layer.adsr) return gate + layer.r;
    return gate > 0 ? gate + 0.005 : 0.0;
}

// The layers start together, so the longest one decides.
double InstrumentDuration(const Instrument& inst, double gate) {
    double d = 0;
    for (const Layer& l : inst.layers) d = std::max(d, LayerDuration(l, gate));
    return d;
}

// Picks the length by priority. An explicit "length" overrides everything, including the tail. A
// loop ends exactly with the track patterns, or with the voices if there are none, and ignores
// ringing notes and the tail. Otherwise the last sound to end decides: patterns ending at 4.0 s, a
// note ringing until 4.6 s and a tail of 0.5 s give 5.1 s, or 224910 samples.
long ProgramSamples(const Program& prog) {
    double len = 0.0;
    if (prog.length >= 0) {
        len = prog.length;
    } else {
        double voicesEnd = 0.0;
        for (const Voice& v : prog.voices)
            voicesEnd = std::max(voicesEnd, v.at + (v.repeat - 1) * v.interval + LayerDuration(v.layer, v.len));
        if (prog.loop) {
            len = prog.sequenceEnd > 0 ? prog.sequenceEnd : voicesEnd;
        } else {
            len = std::max(voicesEnd, prog.sequenceEnd);
            for (const Track& t : prog.tracks)
                for (const Event& e : t.events)
                    len = std::max(len, e.time + InstrumentDuration(prog.instruments[e.inst], e.gate));
            len += prog.tail;
        }
    }
    long n = std::lround(len * kRate);
    // At least one sample, even for "length 0", so that the result is never empty.
    return std::max(n, 1L);
}

// Derived from the sample count rather than from the unrounded time, so the length matches the
// samples exactly.
double ProgramLength(const Program& prog) { return static_cast<double>(ProgramSamples(prog)) / kRate; }

bool Parse(const std::string& text, Program& prog, std::string& error) {
    // Clears whatever the caller's object held, so no setting or block from an earlier parse
    // survives. `error` is written only on failure.
    prog = Program{};
    Parser p(prog);
    return p.Run(text, error);
}

}  // namespace synth::detail
