// The command line: every number and file name from outside is checked, and
// a mistake is one line on stderr naming the option, with a non-zero exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace fs = std::filesystem;

namespace {
// One finished run of the game: the exit code as Wait returned it, and everything the run wrote to
// stdout and stderr. The strings are copies, so a Result stays valid after a later run has
// overwritten the files they came from.
struct Result {
    int code;
    std::string out, err;
};

// Binary mode keeps the bytes as the game wrote them, since the tests count newlines and compare
// whole outputs. A file that is empty or cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game binary to its end with stdout and stderr sent to two files, then reads both back.
// Each call reuses the same out.txt and err.txt, so calls must follow one another within a process
// and never overlap.
Result RunGame(std::vector<std::string> args) {
    // Set up once, on the first call. The process id in the name keeps test processes that run
    // side by side out of each other's files.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tiltfeather_cli_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    // The program's own path goes first, ahead of its arguments. The list was taken by value, so
    // the caller's copy is unchanged.
    args.insert(args.begin(), TF_BINARY);
    // No display either way: a case that wrongly reaches the window fails fast.
    Child c(args, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}, (dir / "out.txt").string(),
            (dir / "err.txt").string());
    // The wait has to come before the files are read, or the output could still be incomplete.
    int code = c.Wait(60);
    return {code, Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
}

// Splits on white space only and knows nothing of quotes, so no argument in the tables below can
// hold a space or be empty. "--set music=" still works, as the two words "--set" and "music=".
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}
}  // namespace

// Runs the game once for each row. Nothing here stops at a failed check, so one bad row does not
// hide the results of the rows after it.
TEST(CommandLine, MistakesAreOneLineNamingTheOption) {
    struct Case {
        const char* args;
        int code;          // 2: the command line itself; 1: what it asks for cannot be done
        const char* says;  // part of the message
    };
    // Many rows sit one step outside a range: 18446744073709551616 is 2^64, one more than 64 bits
    // can hold, and with 5 frames the last is 4, so a screenshot of frame 5 is refused. A
    // following option is not swallowed as a value: "--frames --seed 3" says a value is missing,
    // while "--frames -5" takes -5 as the value and refuses it. Some file rows rely on Linux
    // devices: /dev/full opens but fails on writing, and /dev/zero never ends, so only a size
    // limit can stop the reading.
    const Case cases[] = {
        {"--headless --frames abc", 2, "--frames: 'abc' is not a whole number"},
        {"--headless --frames -5", 2, "--frames: '-5'"},
        {"--headless --frames 0", 2, "--frames: '0'"},
        {"--headless --frames 5x", 2, "--frames: '5x'"},
        {"--headless --frames 99999999999999999999", 2, "--frames: '99999999999999999999'"},
        {"--headless --frames", 2, "--frames needs a value"},
        {"--headless --frames --seed 3", 2, "--frames needs a value"},
        {"--headless", 2, "--headless needs --frames"},
        {"--headless --frames 5 --seed zz", 2, "--seed: 'zz'"},
        {"--headless --frames 5 --seed -1", 2, "--seed: '-1'"},
        {"--headless --frames 5 --seed 18446744073709551616", 2, "--seed: '18446744073709551616'"},
        {"--headless --frames 5 --display 99999999999x5", 2, "--display: '99999999999x5'"},
        {"--headless --frames 5 --display 0x5", 2, "--display: '0x5'"},
        {"--headless --frames 5 --display 800", 2, "--display: '800'"},
        {"--headless --frames 5 --display 800x600x2", 2, "--display: '800x600x2'"},
        {"--headless --frames 5 --room Room2", 2, "--room: 'Room2'"},
        {"--headless --frames 5 --bot-partners 4", 2, "--bot-partners: '4' is not a whole number of bot partners from 0 to 3"},
        {"--headless --frames 5 --bot-partners -1", 2, "--bot-partners: '-1'"},
        {"--headless --frames 5 --bot-partners", 2, "--bot-partners needs a value"},
        {"--headless --frames 5 --partner-skins 1,16", 2, "--partner-skins: '1,16' is not up to 3 roster indices from 0 to 15"},
        {"--headless --frames 5 --partner-skins 1,,2", 2, "--partner-skins: '1,,2'"},
        {"--headless --frames 5 --partner-skins 1,2,3,4", 2, "--partner-skins: '1,2,3,4'"},
        {"--headless --frames 5 --partner-skins 3,", 2, "--partner-skins: '3,'"},
        {"--headless --frames 5 --set lastskin1=1e300", 1, "--set lastskin1: '1e300' is not a whole number from 0 to 15"},
        {"--headless --frames 5 --set lastskin1=16", 1, "--set lastskin1: '16'"},
        {"--headless --frames 5 --set lastskin1=-1", 1, "--set lastskin1: '-1'"},
        {"--headless --frames 5 --set lastskin1=2.5", 1, "--set lastskin1: '2.5'"},
        {"--headless --frames 5 --set charactersbeaten=17", 1, "--set charactersbeaten: '17'"},
        {"--headless --frames 5 --set player1_up=256", 1, "--set player1_up: '256'"},
        {"--headless --frames 5 --set music=nan", 1, "--set music: 'nan' is not a finite number"},
        {"--headless --frames 5 --set music=inf", 1, "--set music: 'inf'"},
        {"--headless --frames 5 --set music=1e999", 1, "--set music: '1e999'"},
        {"--headless --frames 5 --set music=", 1, "--set music: '' is not a finite number"},
        {"--headless --frames 5 --set music=1x", 1, "--set music: '1x'"},
        {"--headless --frames 5 --set skinunlocked[99999999999]=1", 1, "--set skinunlocked[99999999999]: index 99999999999"},
        {"--headless --frames 5 --set charbeat[16]=1", 1, "--set charbeat[16]: index 16"},
        {"--headless --frames 5 --set nosuchglobal=1", 1, "unknown global 'nosuchglobal'"},
        {"--headless --frames 5 --set =1", 2, "--set: '=1' is not GLOBAL=VALUE"},
        {"--headless --frames 5 --set music", 2, "--set: 'music' is not GLOBAL=VALUE"},
        {"--headless --frames 5 --screenshot x:a.png", 2, "--screenshot: 'x:a.png'"},
        {"--headless --frames 5 --screenshot -1:a.png", 2, "--screenshot: '-1:a.png'"},
        {"--headless --frames 5 --screenshot 3:", 2, "--screenshot: '3:'"},
        {"--headless --frames 5 --screenshot 3", 2, "--screenshot: '3'"},
        {"--headless --frames 5 --screenshot 5:a.png", 2, "--screenshot: frame 5 is past the last frame, 4"},
        {"--headless --frames 5 --screenshot 2:/nonexistent/dir/a.png", 1, "cannot write the screenshot /nonexistent/dir/a.png"},
        {"--headless --frames 5 --trace /nonexistent/dir/t.jsonl", 1, "cannot write the trace /nonexistent/dir/t.jsonl"},
        {"--headless --frames 5 --trace /dev/full", 1, "cannot write the trace /dev/full"},
        {"--headless --frames 5 --script /nonexistent/s.txt", 1, "cannot read the script /nonexistent/s.txt"},
        {"--headless --frames 5 --script /etc", 1, "cannot read the script /etc (not a regular file: a folder)"},
        {"--headless --frames 5 --script /dev/zero", 1, "cannot read the script /dev/zero (larger than 16384 KB)"},
        {"--headless --frames 5 --assets /nonexistent/assets", 1, "/nonexistent/assets"},
        {"--trace t.jsonl", 2, "--trace works only with --headless"},
        {"--bot --frames 5", 2, "--bot works only with --headless"},
        {"--headless --frames 5 --bogus", 2, "unknown option '--bogus'"},
        {"--headless --frames 5 extra", 2, "unexpected argument 'extra'"},
        {"--headless --frames 5 --host 0", 2, "--host: '0' is not a port from 1 to 65535"},
        {"--headless --frames 5 --host 65536", 2, "--host: '65536'"},
        {"--headless --frames 5 --host 80x", 2, "--host: '80x'"},
        {"--headless --frames 5 --join", 2, "--join needs a value"},
        {"--headless --frames 5 --join host:0", 2, "--join: 'host:0' is not an address: HOST or HOST:PORT"},
        {"--headless --frames 5 --join :27960", 2, "--join: ':27960'"},
        {"--headless --frames 5 --join host:99999", 2, "--join: 'host:99999'"},
        {"--headless --frames 5 --host --join host", 2, "--host and --join cannot be used together"},
        {"--headless --frames 5 --password x", 2, "--password needs --host or --join"},
        {"--headless --frames 5 --join host --password 0123456789012345678901234567890123", 2,
         "--password: '0123456789012345678901234567890123' is not a password of up to 32 plain characters"},
        {"--headless --frames 5 --host --input-delay 9", 2, "--input-delay: '9' is not a whole number of frames from 0 to 8"},
        {"--headless --frames 5 --host --input-delay -1", 2, "--input-delay: '-1'"},
        {"--headless --frames 5 --join host --input-delay 3", 2, "--input-delay is the host's: it needs --host"},
        {"--headless --frames 5 --input-delay 3", 2, "--input-delay needs --host or --join"},
        {"--headless --frames 5 --host --machines 5", 2, "--machines: '5' is not a whole number of machines from 2 to 4"},
        {"--headless --frames 5 --host --machines 3", 2, "--machines is for a headless host's bot"},
        {"--headless --frames 5 --join host --screenshot 1:a.png", 2, "--screenshot is not taken by an online run"},
    };
    for (const Case& c : cases) {
        // Adds the row's arguments to a failure message, which would otherwise show only the line
        // of the check.
        SCOPED_TRACE(c.args);
        Result r = RunGame(Words(c.args));
        EXPECT_EQ(r.code, c.code);
        // With a start position of 0, rfind can match only at index 0, so this asks whether the
        // message begins with the prefix, not whether it occurs somewhere.
        EXPECT_EQ(r.err.rfind("tiltfeather: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Exactly one newline means the message is a single line and that the line is ended; an
        // unfinished line would count 0.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // A refused command line leaves stdout empty, so a program reading the game's output never
        // takes an error for data.
        EXPECT_EQ(r.out, "");
    }
}

// A script may come through a pipe, as a shell's process substitution gives it.
TEST(CommandLine, AScriptMayBeAPipe) {
    // A folder of its own, apart from the one RunGame uses, so it can be removed whole at the end.
    const fs::path d = fs::temp_directory_path() / ("tiltfeather_cli_pipe_" + std::to_string(::getpid()));
    fs::create_directories(d);
    // std::system hands the text to sh, which need not know <( ), so bash is started for it. The
    // single quotes keep sh from reading the inner command, so no path inside them may hold a
    // single quote or a space. The doubled backslash leaves \n for printf to turn into a line end.
    // The redirection stands outside the quotes, so complaints from bash itself land in err.txt
    // too.
    const std::string cmd = "bash -c '" + std::string(TF_BINARY) +
                            " --headless --frames 4 --trace " + (d / "t.jsonl").string() +
                            " --script <(printf \"1 tap A\\n2 press ENTER\\n\")' >" + (d / "err.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << Slurp(d / "err.txt");
    // Both streams go to this file, so a clean run must print nothing at all.
    EXPECT_EQ(Slurp(d / "err.txt"), "");
    const std::string trace = Slurp(d / "t.jsonl");
    // One trace line for each of the 4 frames shows that the run went to its end after reading the
    // pipe.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 4) << trace;
    fs::remove_all(d);
}

// The accepting side of the table above: values that are still allowed must run with code 0 and
// without a word on stderr.
TEST(CommandLine, ValuesAtTheEdgesOfTheirRangesAreTaken) {
    // Most values are the last good neighbour of one refused above: seed 18446744073709551615 is
    // 2^64 - 1, lastskin1 15 stands against 16, charactersbeaten 16 against 17, and player4_down
    // 255 against 256 for player1_up. Frame 1 is the last of 2, and its screenshot goes to
    // /dev/null so that no picture is left behind. The value -3e2 shows that a sign and an
    // exponent are fine where any finite number will do.
    const char* cases[] = {
        "--headless --frames 1 --seed 0",
        "--headless --frames 2 --seed 18446744073709551615 --screenshot 1:/dev/null",
        "--headless --frames 2 --set lastskin1=15 --set charactersbeaten=16 --set player4_down=255",
        "--headless --frames 2 --set skinunlocked[15]=1 --set charbeat[0]=0 --set music=0.25 --set debug=-3e2",
        "--headless --frames 2 --display 1x16384 --room Room1",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        Result r = RunGame(Words(args));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

TEST(CommandLine, VersionAndHelp) {
    Result v = RunGame({"--version"});
    EXPECT_EQ(v.code, 0);
    // The whole output is compared, line end included, so an extra line would fail.
    EXPECT_EQ(v.out, std::string("tiltfeather ") + TF_VERSION + "\n");
    // The option names are searched for with a newline and two spaces in front, so a name counts
    // only where it opens a help line, not where another option's text mentions it.
    Result h = RunGame({"--help"});
    EXPECT_EQ(h.code, 0);
    EXPECT_EQ(h.err, "");
    // Every option has its own line, and the help tells the keys, how to quit
    // and where the save file is.
    for (const char* option : {"--windowed", "--data-dir DIR", "--assets DIR", "--room", "--seed S", "--set GLOBAL=VALUE",
                               "--frames N", "--headless", "--script FILE", "--trace FILE", "--screenshot FRAME:FILE",
                               "--bot", "--display WxH", "--report-missing-art", "--verbose", "--version", "-h, --help"})
        EXPECT_NE(h.out.find("\n  " + std::string(option)), std::string::npos) << option;
    // These may stand anywhere in the help, so they are looked for without a line start.
    for (const char* words : {"Keys:", "Esc", "QUIT", "savegametiltfeather.txt", ".local/share/Tiltfeather",
                              "$XDG_STATE_HOME/tiltfeather/messages.log", ".local/state/tiltfeather", "crash-"})
        EXPECT_NE(h.out.find(words), std::string::npos) << words;
    // The short form must print the same text to the byte. This run overwrites out.txt, but h.out
    // is a copy from the earlier run.
    EXPECT_EQ(RunGame({"-h"}).out, h.out);
}
