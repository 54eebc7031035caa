// Start-up checks of the art and sound the game uses: everything is found
// and parses before the game runs, and a broken file is named (the
// rasterising checks are in platform/raster_test.cpp).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/file_read.h"
#include "audio/game_sounds.h"
#include "audio/sound_bank.h"
#include "core/sprites.h"
#include "debug/bot.h"
#include "match/game.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {
// Makes an empty directory under the system's temporary one and returns its path. The process id
// in the name keeps test runs going side by side out of each other's files, and whatever an
// earlier run left under the same name is deleted first.
fs::path Scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_assets_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::set<std::string> ListedSounds() {
    std::set<std::string> s;
    for (auto n : GameSounds()) s.insert(std::string(n));
    return s;
}
}  // namespace

TEST(Assets, EverySoundNameInTheCodeIsListed) {
    // Sound names are quoted whole in the code; a name put together at run
    // time would show here as a quoted prefix ("snFly" + n) and fail.
    const std::set<std::string> listed = ListedSounds();
    // Group 1 is the name without its quotes, which is what gets looked up. The raw string needs
    // its own delimiter, re, because the pattern itself holds a parenthesis followed by a quote,
    // which would end a plain raw string early.
    const std::regex name(R"re("(sn[A-Z][A-Za-z0-9]*|loop2?|beep)")re");
    // The sources are found as the src directory beside the assets, so the test needs the source
    // tree and not just the built program.
    fs::path src = fs::path(TF_ASSET_DIR).parent_path() / "src";
    int seen = 0;
    for (auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        if (e.path().filename() == "game_sounds.cpp") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
            // Counts every quoted occurrence, repeats included, not the different names.
            ++seen;
            EXPECT_TRUE(listed.count((*it)[1])) << (*it)[1] << " in " << e.path() << " is not in GameSounds()";
        }
    }
    // Without this floor, a pattern that matched nothing would let the loop above pass with no
    // name checked.
    EXPECT_GT(seen, 30) << "the scan found the code's sound names";
    // The other direction: a name may be listed only if its .snd file is there.
    for (const std::string& n : listed)
        EXPECT_TRUE(fs::exists(fs::path(TF_ASSET_DIR) / "sounds" / (n + ".snd"))) << n;
}

TEST(Assets, EverySoundARunPlaysIsListed) {
    const std::set<std::string> listed = ListedSounds();
    Sim s(false, 4);
    s.rt.g.easymode = 1;
    s.Enter("start");
    s.Step(200);
    s.Press(vk::Enter);
    s.Step(200);
    s.Enter("Room1");
    Bot bot;
    for (int f = 0; f < 6000; ++f) {
        bot.Step(s.rt);
        s.Step();
    }
    s.Press(vk::Escape);
    s.Step(30);
    s.Press(vk::Escape);
    // Calling Win directly brings in the victory's sounds however far the bot got. The match
    // object is tested first because the keys pressed before may have left the scene without one.
    if (oGame* g = s.GameObj()) Win(*g);
    s.Step(400);
    // Counts plays, repeats included, so that a nearly silent run cannot pass. The set below then
    // checks each different name once.
    EXPECT_GT(s.sounds.size(), 50u);
    for (const std::string& n : std::set<std::string>(s.sounds.begin(), s.sounds.end()))
        EXPECT_TRUE(listed.count(n)) << n << " was played but is not in GameSounds()";
}

TEST(Assets, MissingOrBrokenSoundStopsTheStart) {
    fs::path d = Scratch("sounds");
    fs::copy(fs::path(TF_ASSET_DIR) / "sounds", d);
    SoundBank bank;
    std::string error;
    // The untouched copy has to load first: only then does each later failure come from the one
    // file changed before it.
    ASSERT_TRUE(bank.Load(d.string(), error)) << error;
    fs::remove(d / "snFart.snd");
    EXPECT_FALSE(bank.Load(d.string(), error));
    EXPECT_NE(error.find("missing sound file " + (d / "snFart.snd").string()), std::string::npos) << error;
    // Puts the removed file back, so that the next failure can only be about snPig.snd.
    fs::copy_file(fs::path(TF_ASSET_DIR) / "sounds/snFart.snd", d / "snFart.snd");
    // The stream is a temporary, closed at the end of the statement, so the broken text is in the
    // file before Load reads it.
    std::ofstream(d / "snPig.snd", std::ios::trunc) << "voice\nwave bogus\n";
    EXPECT_FALSE(bank.Load(d.string(), error));
    EXPECT_NE(error.find("broken sound file " + (d / "snPig.snd").string()), std::string::npos) << error;
    fs::remove(d / "snPig.snd");
    // The path exists again but as a directory, which a mere test for existence would let through.
    // The file had to be removed first, as a directory cannot be made over it.
    fs::create_directory(d / "snPig.snd");
    EXPECT_FALSE(bank.Load(d.string(), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(Assets, BrokenImagesAreNamed) {
    fs::path d = Scratch("images");
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)";
    const std::string body = R"(<rect x="2" y="2" width="16" height="6" fill="#e8b64a"/>)";
    // The sound first frame of every manifest below, 20x10. With it in front, the error must come
    // from the second frame, and other.svg at 21x10 has a size to disagree with.
    std::ofstream(d / "good.svg") << head << "\n" << body << "\n</svg>\n";
    // Found by the manifest check, without rasterising (the headless start).
    struct Case {
        const char* svg;
        std::string text;
        // A part of the expected message; the message must hold the file's name as well.
        const char* says;
    } headless[] = {
        {"cut.svg", head + "\n" + body.substr(0, 20), "does not end with </svg>"},
        {"junk.svg", "not an svg at all", "no <svg> element"},
        {"nosize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)", "no width/height"},
        {"hugesize.svg", R"(<svg width="1e999" height="10"></svg>)", "no width/height"},
        {"other.svg", R"(<svg width="21" height="10"><rect width="5" height="5"/></svg>)", "its first frame 20x10"},
    };
    ImageReader read = [](const std::string& p) { return ReadRegularFile(p, 1 << 20); };
    for (const Case& c : headless) {
        std::ofstream(d / c.svg) << c.text;
        // For cut.svg this gives {"sTest": {"frames": ["good.svg", "cut.svg"]}}.
        std::string manifest = std::string(R"({"sTest": {"frames": ["good.svg", ")") + c.svg + R"("]}})";
        std::vector<SpriteInfo> out;
        std::string error;
        EXPECT_FALSE(ParseManifest(manifest, d.string(), "test.json", read, out, error)) << c.svg;
        EXPECT_NE(error.find(c.svg), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The image table reads a large SVG file's start and end only: what it finds
// there must be what reading the whole file finds.
TEST(Assets, LargeImagesAreCheckedAsWholeFilesAre) {
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="12" viewBox="0 0 30 12">)";
    // Each line is 58 characters, so the body stops at 345 lines, 20010 characters. Cutting it at
    // 15000 ends inside the 259th rect, so no closing tag is left.
    std::string body;
    while (body.size() < 20000) body += "<rect x=\"1\" y=\"1\" width=\"28\" height=\"10\" fill=\"#e8b64a\"/>\n";
    // 9010 characters in all. Put in front, it moves the svg element that far into the file, so a
    // look at just the first few thousand characters would miss it.
    const std::string comment = "<!-- " + std::string(9000, 'x') + " -->\n";
    struct Case {
        const char* name;
        std::string text;
        const char* says;  // empty: read, 30x12
    } cases[] = {
        {"large", head + "\n" + body + "</svg>\n", ""},
        {"cut", head + "\n" + body.substr(0, 15000), "does not end with </svg>"},
        {"lateHead", comment + head + "\n" + body + "</svg>\n", ""},
        {"blankEnd", head + "\n" + body + "</svg>" + std::string(3000, '\n'), ""},
        {"cutBeforeBlanks", head + "\n" + body.substr(0, 15000) + std::string(3000, ' '), "does not end with </svg>"},
        {"noHead", comment + body + "</svg>\n", "no <svg> element"},
        {"lateSize", comment + R"(<svg width="31" height="12">)" + body + "</svg>", "is 31x12, its first frame 30x12"},
    };
    for (const Case& c : cases) {
        fs::path d = Scratch(std::string("large_") + c.name);
        // A small, whole 30x12 image as the first frame, so that what a case reports comes from
        // the large second one, including lateSize's 31 against 30.
        std::ofstream(d / "first.svg") << head << "<rect width=\"4\" height=\"4\"/></svg>\n";
        std::ofstream(d / "frame.svg") << c.text;
        std::ofstream(d / "test.json") << R"({"sTest": {"frames": ["first.svg", "frame.svg"]}})";
        SpriteBank bank;
        std::string error;
        // Goes through the bank's own loading from a directory, not ParseManifest with a reader
        // made here, because how the bank reads large files is what is under test.
        bool ok = bank.Load(d.string(), error);
        // An empty text starts with its terminating zero, which marks the cases that must load.
        if (*c.says == 0) {
            ASSERT_TRUE(ok) << c.name << ": " << error;
            const SpriteInfo& s = bank.Get(bank.Find("sTest"));
            EXPECT_EQ(s.w, 30) << c.name;
            EXPECT_EQ(s.h, 12) << c.name;
            EXPECT_EQ(s.frames, 2) << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_NE(error.find((d / "frame.svg").string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        }
        fs::remove_all(d);
    }
}
