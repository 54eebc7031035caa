/*
 * Turns the command line into Options in two stages. One pass over the arguments reads each option
 * with its value and stops at the first bad one. Once all are known, a row of checks refuses those
 * that do not go together, in whatever order they were typed. The names seen are kept in a set, so
 * that a check can tell an option typed with its default value from one left out. Each failure
 * leaves one message in `error` and returns false, with what was read before it still in `o`.
 */
#include "platform/options.h"

#include <limits>
#include <set>
#include <string_view>

#include "core/globals.h"
#include "core/net_link.h"
#include "core/players.h"
#include "core/session_wire.h"
#include "core/strict_number.h"

namespace {
constexpr long kMaxFrames = std::numeric_limits<long>::max();
constexpr int kMaxDisplaySide = 16384;  // px
constexpr int kMaxInputDelay = 8;       // frames

// Accepts the bytes 0x20 to 0x7e, space included, and an empty text. A byte above 0x7f is refused
// whether char is signed (it is negative, below 0x20) or not.
bool PlainText(std::string_view s) {
    for (char c : s)
        if (c < 0x20 || c >= 0x7f) return false;
    return true;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Splits at the first x: 1280x720 gives 1280 and 720. Without an x it fails before reading a
// number.
bool ParseDisplay(std::string_view v, int& w, int& h) {
    auto x = v.find('x');
    return x != std::string_view::npos && ParseWhole(v.substr(0, x), 1, kMaxDisplaySide, w) &&
           ParseWhole(v.substr(x + 1), 1, kMaxDisplaySide, h);
}

// Options that only the headless harness reads.
bool HeadlessOnly(const std::string& a) {
    return a == "--script" || a == "--trace" || a == "--screenshot" || a == "--bot" || a == "--display" ||
           a == "--report-missing-art";
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::string headlessOnly;
    bool framesGiven = false;
    // Holds option names only, since `need` steps over their values.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        given.insert(a);
        std::string v;
        // The value of an option; another option in its place is a missing value.
        auto need = [&]() {
            // An empty text counts as missing too. One leading dash is let through, so -5 reaches
            // the option's own check and gets its message.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::string_view(argv[i + 1]).substr(0, 2) == "--") {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an argument.
            v = argv[++i];
            return true;
        };
        // Returns false, so a caller can fail in one statement. It quotes v, which must hold the
        // value by then.
        auto bad = [&](const std::string& what) {
            error = a + ": " + Quoted(v) + " is not " + what;
            return false;
        };
        // Only the first is kept, to be named in the message. It is judged after the loop, as
        // --headless may come later on the line.
        if (HeadlessOnly(a) && headlessOnly.empty()) headlessOnly = a;
        if (a == "--headless") o.headless = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--report-missing-art") o.reportArt = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--frames") {
            if (!need()) return false;
            if (!ParseWhole(v, 1L, kMaxFrames, o.frames))
                return bad("a whole number of frames from 1 to " + std::to_string(kMaxFrames));
            framesGiven = true;
        } else if (a == "--seed") {
            if (!need()) return false;
            if (!ParseWhole(v, uint64_t(0), std::numeric_limits<uint64_t>::max(), o.seed))
                return bad("a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()));
        } else if (a == "--room") {
            if (!need()) return false;
            if (v != "start" && v != "Room1") return bad("a room: start or Room1");
            o.room = v;
        } else if (a == "--script") {
            if (!need()) return false;
            o.script = v;
        } else if (a == "--trace") {
            if (!need()) return false;
            o.trace = v;
        } else if (a == "--data-dir") {
            if (!need()) return false;
            o.dataDir = v;
        } else if (a == "--settings") {
            if (!need()) return false;
            o.settingsFile = v;
        } else if (a == "--assets") {
            if (!need()) return false;
            o.assets = v;
        } else if (a == "--display") {
            if (!need()) return false;
            if (!ParseDisplay(v, o.displayW, o.displayH))
                return bad("WIDTHxHEIGHT with each from 1 to " + std::to_string(kMaxDisplaySide));
        } else if (a == "--verify") {
            o.verify = true;
        } else if (a == "--record") {
            if (!need()) return false;
            o.record = v;
        } else if (a == "--replay") {
            if (!need()) return false;
            o.replay = v;
        } else if (a == "--bot-partners") {
            if (!need()) return false;
            if (!ParseWhole(v, 0, kMaxPlayers - 1, o.botPartners))
                return bad("a whole number of bot partners from 0 to " + std::to_string(kMaxPlayers - 1));
        } else if (a == "--partner-skins") {
            if (!need()) return false;
            // Typed twice, the later list replaces the earlier one, whereas --set adds to what is
            // there.
            o.partnerSkins.clear();
            // For "3,5" the pieces start at 0 and 2, and at = 4 ends the loop. The <= lets the
            // empty piece after a trailing comma reach ParseWhole instead of being dropped unseen.
            for (size_t at = 0; at <= v.size();) {
                size_t comma = std::min(v.find(',', at), v.size());
                int skin = 0;
                // The count is tested before the piece is read, so the first index too many is
                // refused and the list never grows past kMaxPlayers - 1.
                if (o.partnerSkins.size() == size_t(kMaxPlayers - 1) ||
                    !ParseWhole(std::string_view(v).substr(at, comma - at), 0, Globals::kRosterSize - 1, skin))
                    return bad("up to " + std::to_string(kMaxPlayers - 1) + " roster indices from 0 to " +
                               std::to_string(Globals::kRosterSize - 1) + ", separated by commas");
                o.partnerSkins.push_back(skin);
                at = comma + 1;
            }
        } else if (a == "--set") {
            if (!need()) return false;
            auto eq = v.find('=');
            // The name may not be empty but the value may. Only the first = splits, so A=b=c sets
            // A to "b=c".
            if (eq == std::string::npos || eq == 0) return bad("GLOBAL=VALUE");
            o.sets.push_back({v.substr(0, eq), v.substr(eq + 1)});
        } else if (a == "--host") {
            o.host = true;
            // Set first, so that --host at the end of the line, or followed by another option, has
            // a port.
            o.hostPort = kDefaultNetPort;
            // The port is optional: a value that is not another option is it.
            if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--") {
                v = argv[++i];
                if (!ParseWhole(v, uint16_t(1), uint16_t(65535), o.hostPort))
                    return bad("a port from 1 to 65535");
            }
        } else if (a == "--join") {
            if (!need()) return false;
            std::string host;
            uint16_t port = 0;
            // Parsed only to refuse a bad address now; the text is kept as typed, and host and
            // port are dropped.
            if (!ParseNetAddress(v, host, port)) return bad("an address: HOST or HOST:PORT");
            o.join = v;
        } else if (a == "--password") {
            if (!need()) return false;
            // The limit counts bytes, which here equal characters, as PlainText admits ASCII
            // alone.
            if (v.size() > kMaxPasswordBytes || !PlainText(v))
                return bad("a password of up to " + std::to_string(kMaxPasswordBytes) + " plain characters");
            o.password = v;
        } else if (a == "--input-delay") {
            if (!need()) return false;
            if (!ParseWhole(v, 0, kMaxInputDelay, o.inputDelay))
                return bad("a whole number of frames from 0 to " + std::to_string(kMaxInputDelay));
        } else if (a == "--machines") {
            if (!need()) return false;
            if (!ParseWhole(v, 2, kMaxPlayers, o.machines))
                return bad("a whole number of machines from 2 to " + std::to_string(kMaxPlayers));
        } else if (a == "--screenshot") {
            if (!need()) return false;
            auto c = v.find(':');
            long frame = 0;
            // Only the first colon splits, so 120:a:b.png means frame 120 and the file a:b.png. An
            // empty file name is refused. Frames count from 0 here, while --frames is a count from
            // 1.
            if (c == std::string::npos || c + 1 == v.size() || !ParseWhole(std::string_view(v).substr(0, c), 0L, kMaxFrames, frame))
                return bad("FRAME:FILE.png with FRAME a whole number from 0");
            o.screenshots.push_back({frame, v.substr(c + 1)});
        } else {
            // With rfind limited to position 0 this asks whether the argument starts with a dash:
            // -x is an unknown option, foo an unexpected argument.
            error = (a.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + Quoted(a) + " (see --help)";
            return false;
        }
    }
    // Help and version skip the checks on combinations, but an argument that could not be read has
    // already failed above.
    if (o.help || o.version) return true;
    if (!o.replay.empty()) {
        // The replay says how its run started and how long it ran.
        for (const char* k : {"--seed", "--room", "--set", "--display", "--windowed", "--bot", "--script",
                              "--data-dir", "--settings", "--frames", "--record", "--bot-partners", "--partner-skins"})
            if (given.count(k)) {
                // The name alone decides, so even a value equal to the replay's own is refused.
                // --headless, --trace and --screenshot are not on the list and may go with a
                // replay.
                error = std::string(k) + " cannot be used with --replay: the replay holds the run's own";
                return false;
            }
        if (o.Online()) {
            error = std::string(o.host ? "--host" : "--join") + " cannot be used with --replay";
            return false;
        }
    } else if (o.verify) {
        error = "--verify checks a replay: it needs --replay FILE";
        return false;
    }
    if (o.host && !o.join.empty()) {
        error = "--host and --join cannot be used together";
        return false;
    }
    for (const char* k : {"--password", "--input-delay", "--machines"})
        if (given.count(k) && !o.Online()) {
            error = std::string(k) + " needs --host or --join";
            return false;
        }
    // The loop above has already refused these without an online run, so what is left to catch is
    // a machine that joins. --password is missing here because both sides may give it.
    for (const char* k : {"--input-delay", "--machines"})
        if (given.count(k) && !o.host) {
            error = std::string(k) + " is the host's: it needs --host";
            return false;
        }
    if (o.Online() && !o.screenshots.empty()) {
        error = "--screenshot is not taken by an online run";
        return false;
    }
    if (given.count("--machines") && !(o.headless && o.bot)) {
        error = "--machines is for a headless host's bot: it needs --headless and --bot";
        return false;
    }
    // Asks whether --frames was typed, not what o.frames holds, so a default length is never used
    // unnoticed. A replay brings its own length.
    if (o.headless && !framesGiven && o.replay.empty()) {
        error = "--headless needs --frames N";
        return false;
    }
    if (!o.headless && !headlessOnly.empty()) {
        error = headlessOnly + " works only with --headless";
        return false;
    }
    // A replay's frames are known once it is read (LoadReplay checks these then).
    for (auto& [frame, path] : o.screenshots) {
        if (!o.replay.empty()) break;
        // With --frames 100 the frames are 0 to 99, so 100 is refused. The number compared is a
        // typed one: outside a replay, --screenshot needs --headless, which needs --frames, and
        // both were checked above.
        if (frame >= o.frames) {
            error = "--screenshot: frame " + std::to_string(frame) + " is past the last frame, " +
                    std::to_string(o.frames - 1) + " (--frames " + std::to_string(o.frames) + ")";
            return false;
        }
    }
    return true;
}
