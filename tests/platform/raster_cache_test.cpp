// The disk cache of rasterised frames: an entry gives back exactly the frame
// that was stored (its pixels, its cut, its bands and where it is opaque),
// and a damaged entry is never believed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/raster_cache.h"
#include "platform/raster_cache_entry.h"
#include "not_a_file.h"

namespace fs = std::filesystem;

namespace {
// Compares everything a Raster carries. An ASSERT in here leaves only this helper, so the calling
// test goes on after a failure. Both surfaces must still be alive.
void ExpectSame(const Raster& a, const Raster& b) {
    ASSERT_TRUE(a.surface && b.surface);
    EXPECT_EQ(a.fullW, b.fullW);
    EXPECT_EQ(a.fullH, b.fullH);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.opaque, b.opaque);
    ASSERT_EQ(a.surface->w, b.surface->w);
    ASSERT_EQ(a.surface->h, b.surface->h);
    // Row by row and only the w * 4 bytes of pixels, because the two surfaces may have different
    // pitches and the padding after a row means nothing.
    for (int y = 0; y < a.surface->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(a.surface->pixels) + y * a.surface->pitch,
                              static_cast<const uint8_t*>(b.surface->pixels) + y * b.surface->pitch,
                              size_t(a.surface->w) * 4),
                  0)
            << "row " << y;
    auto same = [](const SDL_Rect& p, const SDL_Rect& q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; };
    ASSERT_EQ(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < a.parts.size(); ++i) EXPECT_TRUE(same(a.parts[i], b.parts[i]));
    ASSERT_EQ(a.solid.size(), b.solid.size());
    for (size_t i = 0; i < a.solid.size(); ++i) EXPECT_TRUE(same(a.solid[i], b.solid[i]));
    ASSERT_EQ(a.shades.size(), b.shades.size());
    for (size_t i = 0; i < a.shades.size(); ++i) {
        EXPECT_TRUE(same(a.shades[i].r, b.shades[i].r));
        EXPECT_EQ(std::memcmp(&a.shades[i].top, &b.shades[i].top, sizeof(SDL_Color)), 0);
        EXPECT_EQ(std::memcmp(&a.shades[i].bottom, &b.shades[i].bottom, sizeof(SDL_Color)), 0);
    }
}
}  // namespace

// The first Frame call rasterises and stores, the second has the stored entry to read, and each
// later one meets a damaged entry. All must give the same frame.
TEST(RasterCache, EntryGivesBackTheFrameAndADamagedOneIsRasterisedAgain) {
    const fs::path d = fs::temp_directory_path() / ("tiltfeather_raster_cache_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    ::setenv("XDG_CACHE_HOME", d.c_str(), 1);  // before the cache first looks for its folder
    ::unsetenv("TF_NO_CACHE");
    ASSERT_EQ(RasterCache::Folder(), (d / "tiltfeather/frames").string());
    // A sky with a moon over an opaque hill and a faint cloud: bands, parts and solid cells.
    std::ofstream(d / "f.svg")
        << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="640" viewBox="0 0 640 640">)svg"
        << R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="640" gradientUnits="userSpaceOnUse">)svg"
        << R"svg(<stop offset="0" stop-color="#35295a"/><stop offset="1" stop-color="#f8c07a"/></linearGradient></defs>)svg"
        << R"svg(<rect width="640" height="640" fill="url(#g)"/><circle cx="200" cy="150" r="40" fill="#fff1e6"/>)svg"
        << R"svg(<ellipse cx="320" cy="640" rx="400" ry="200" fill="#40305a"/>)svg"
        << R"svg(<rect x="100" y="300" width="300" height="80" rx="30" fill="#dcb8dc" fill-opacity="0.5"/></svg>)svg";
    SpriteInfo s;
    s.name = "sTest";
    s.files = {(d / "f.svg").string()};
    s.w = s.h = 640;
    std::string error;
    Raster made = RasterCache::Frame(s, 0, 1.0, true, error);
    ASSERT_TRUE(made.surface) << error;
    // All three lists must hold something: otherwise comparing them would prove nothing, and the
    // offsets damaged below would fall into other sections than the ones meant.
    ASSERT_FALSE(made.parts.empty());
    ASSERT_FALSE(made.shades.empty());
    ASSERT_FALSE(made.solid.empty());
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(d / "tiltfeather/frames")) entries.push_back(e.path());
    ASSERT_EQ(entries.size(), 1u) << "one entry, no temporary left";
    const fs::path entry = entries[0];

    Raster read = RasterCache::Frame(s, 0, 1.0, true, error);
    ExpectSame(made, read);

    // A byte changed anywhere (a rectangle, a band, the pixels), or the entry
    // cut short: the frame is rasterised again, the same.
    const std::string good = [&] {
        std::ifstream in(entry, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // After the header: the parts, the bands, the solid cells, then the pixels.
    const size_t header = 64, solidAt = header + made.parts.size() * sizeof(SDL_Rect) + made.shades.size() * sizeof(Shade);
    // In order: inside the 64-byte header, the y of the first part, inside the last band, the y of
    // the first solid cell, the middle, near the end, and last the size itself, which stands for
    // cutting the entry short.
    for (size_t at : {size_t(20), header + 4, solidAt - 10, solidAt + 6, good.size() / 2, good.size() - 5, good.size()}) {
        SCOPED_TRACE("damaged at byte " + std::to_string(at));
        std::string bad = good;
        // XOR with a value that isn't zero changes the byte whatever it was, so no round can pass
        // on an undamaged entry.
        if (at < bad.size()) bad[at] = char(bad[at] ^ 0x5a);
        else bad.resize(bad.size() - 3);
        // The unnamed stream is closed at the end of this statement, so the damaged bytes are in
        // the file before Frame opens it.
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << bad;
        Raster again = RasterCache::Frame(s, 0, 1.0, true, error);
        ExpectSame(made, again);
        // A Raster doesn't free its surface, so each one handed out is freed by hand.
        SDL_FreeSurface(again.surface);
    }
    SDL_FreeSurface(made.surface);
    SDL_FreeSurface(read.surface);
    fs::remove_all(d);
}

namespace {
// A cache folder of its own with one small frame's entry in it.
struct CacheWithOneEntry {
    // The folder d serves as the cache's home and also holds the SVG; entry stays empty if no
    // frame was stored, which a test should check first.
    fs::path d, entry;
    SpriteInfo s;
    // Owned here and freed by the destructor; copies of it share the surface and must not free it.
    Raster made;
    // The name and the process id together give each test a folder of its own, emptied first in
    // case an earlier run left one.
    explicit CacheWithOneEntry(const std::string& name) {
        d = fs::temp_directory_path() / ("tiltfeather_raster_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        ::setenv("XDG_CACHE_HOME", d.c_str(), 1);
        ::unsetenv("TF_NO_CACHE");
        std::ofstream(d / "f.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">)svg"
                                   << R"svg(<rect x="8" y="8" width="20" height="20" fill="#c03020"/></svg>)svg";
        s.name = "sSmall";
        s.files = {(d / "f.svg").string()};
        s.w = 64;
        s.h = 48;
        std::string error;
        made = RasterCache::Frame(s, 0, 1.0, false, error);
        // A constructor can't use ASSERT, so a failure is only noted here and the object is built
        // all the same.
        EXPECT_TRUE(made.surface) << error;
        for (const auto& e : fs::directory_iterator(d / "tiltfeather/frames")) entry = e.path();
    }
    ~CacheWithOneEntry() {
        SDL_FreeSurface(made.surface);
        // The error code keeps remove_all from throwing, which in a destructor would end the whole
        // test program.
        std::error_code ec;
        fs::remove_all(d, ec);
    }
    // Reads the key back from bytes 8 to 15 of the entry, in the machine's own byte order. If the
    // file can't be read the buffer stays zero and so does the key.
    uint64_t Key() const {
        std::ifstream in(entry, std::ios::binary);
        char h[16] = {};
        in.read(h, 16);
        uint64_t k = 0;
        std::memcpy(&k, h + 8, 8);
        return k;
    }
};
}  // namespace

// Puts each unreadable thing in the entry's place in turn. Frame must still give the right
// picture, say why in one line, and leave a good entry behind.
TEST(RasterCache, AnEntryThatCannotBeReadIsSaidOnceAndMadeAnew) {
    CacheWithOneEntry c("unreadable");
    ASSERT_FALSE(c.entry.empty());
    std::vector<NotAFile> cases = NotFiles();
    cases.push_back({"too large",
                     [](const fs::path& p) {
                         std::ofstream(p, std::ios::binary).close();
                         // One byte over 64 MiB (67,108,865 bytes). Growing an empty file this way
                         // sets the size without writing all those bytes out.
                         fs::resize_file(p, (64u << 20) + 1);
                         return true;
                     },
                     "larger than"});
    for (const NotAFile& k : cases) {
        SCOPED_TRACE(k.name);
        // remove_all also takes away a folder, and removes a link itself rather than the device it
        // points to.
        fs::remove_all(c.entry);
        ASSERT_TRUE(k.make(c.entry));
        std::string error;
        testing::internal::CaptureStderr();
        Raster again = RasterCache::Frame(c.s, 0, 1.0, false, error);
        const std::string said = testing::internal::GetCapturedStderr();
        ExpectSame(c.made, again);
        SDL_FreeSurface(again.surface);
        // rfind from position 0 finds the text only at the very start, so the message must begin
        // with these words.
        EXPECT_EQ(said.rfind("tiltfeather: the cached frame " + c.entry.string() + " cannot be read (", 0), 0u) << said;
        EXPECT_NE(said.find(k.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // symlink_status doesn't follow links, so a link to the device still standing here would
        // fail: it has to be replaced, not written through.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.entry))) << "rewritten as a good entry";
        // The pixels of a 64 x 48 frame take at most 12,288 bytes, so anything near 1 MiB would be
        // the oversized file left in place.
        EXPECT_LT(fs::file_size(c.entry), 1u << 20);
    }
}

// Encode packs each crafted frame itself, so its bytes are consistent and only the check of places
// is left to refuse them.
TEST(RasterCache, AnEntryWhosePlacesLieOutsideItsFrameIsRefusedThoughItsChecksumIsRight) {
    CacheWithOneEntry c("crafted");
    ASSERT_TRUE(c.made.surface);
    // The key is the stored entry's own, so that no refusal below can come from a key that doesn't
    // match.
    const uint64_t key = c.Key();
    const int w = c.made.surface->w, h = c.made.surface->h;
    // Each case breaks one rule, often by a single pixel: with fullW = w + 2 and x = 3 the surface
    // ends at w + 3, one past the frame. The overflowing band has 1 + 0x7fffffff, which no int can
    // hold, so a plain sum would not catch it.
    struct Case {
        const char* name;
        std::function<void(Raster&)> craft;
    } cases[] = {
        {"x and y near the largest int", [](Raster& r) { r.x = r.y = 0x7ffffff0; }},
        {"negative x", [](Raster& r) { r.x = -4; }},
        {"negative y", [](Raster& r) { r.y = -1; }},
        {"x past the frame", [&](Raster& r) { r.fullW = w + 2, r.x = 3; }},
        {"y past the frame", [&](Raster& r) { r.fullH = h, r.y = 1; }},
        {"a frame smaller than its surface", [&](Raster& r) { r.fullW = w - 1; }},
        {"a band outside", [&](Raster& r) { r.shades.push_back({{w - 2, 0, 4, 4}, {}, {}}); }},
        {"a band of no size", [&](Raster& r) { r.shades.push_back({{0, 0, 0, 4}, {}, {}}); }},
        {"a band at a negative place", [&](Raster& r) { r.shades.push_back({{-1, 0, 4, 4}, {}, {}}); }},
        {"a band overflowing", [&](Raster& r) { r.shades.push_back({{1, 0, 0x7fffffff, 4}, {}, {}}); }},
        {"a part outside", [&](Raster& r) { r.parts.push_back({0, h - 1, 2, 2}); }},
        {"a solid cell outside", [&](Raster& r) { r.solid.push_back({w, 0, 1, 1}); }},
    };
    // The entry as made reads back; each crafted one is refused, and through
    // the cache the frame is rasterised again and stored right.
    Raster back;
    // The control: the same key and flag with the frame unchanged must decode, or the refusals
    // below would prove nothing.
    ASSERT_TRUE(raster_entry::Decode(raster_entry::Encode(key, c.made), key, false, back));
    SDL_FreeSurface(back.surface);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Raster crafted = c.made;  // shares the surface, which Encode only reads
        crafted.fullW = c.made.fullW;
        // The lists are copies, so what a case pushes into them never reaches c.made or the next
        // case.
        k.craft(crafted);
        const std::string bytes = raster_entry::Encode(key, crafted);
        ASSERT_FALSE(bytes.empty());
        Raster out;
        EXPECT_FALSE(raster_entry::Decode(bytes, key, false, out));
        // A refused entry must leave no surface behind, as the caller would have no reason to free
        // one.
        EXPECT_EQ(out.surface, nullptr);
        std::ofstream(c.entry, std::ios::binary | std::ios::trunc) << bytes;
        std::string error;
        Raster again = RasterCache::Frame(c.s, 0, 1.0, false, error);
        ExpectSame(c.made, again);
        SDL_FreeSurface(again.surface);
    }
}

namespace {
// A name of the cache writer's temporary form, and names that only look like one.
const std::vector<std::string> kTemporary = {"0123456789abcdef.px.tmp4242.0",
                                             "fedcba9876543210.px.tmp139912345678912345.17"};
// Each name misses the form by one detail: no temporary ending, capital digits, 15 or 17 digits
// instead of 16, a number missing on either side of the dot, a letter among the numbers, another
// extension, or a third number.
const std::vector<std::string> kNotTemporary = {
    "0123456789abcdef.px",        "0123456789ABCDEF.px.tmp1.1", "0123456789abcde.px.tmp1.1",
    "0123456789abcdefa.px.tmp1.1", "0123456789abcdef.px.tmp.1", "0123456789abcdef.px.tmp1.",
    "0123456789abcdef.px.tmp1.1x", "0123456789abcdef.px.tmpx.1", "0123456789abcdef.pz.tmp1.1",
    "0123456789abcdef.px.tmp1.2.3", "notes.txt"};
}  // namespace

// A kill or a power cut in the middle of a cache write leaves its temporary
// file; the next start clears those (of the writer's form only, and none
// that another copy may be writing now).
TEST(RasterCache, TheWritersLeftoverTemporaryFilesAreClearedAtStart) {
    const fs::path d = fs::temp_directory_path() / ("tiltfeather_raster_leftovers_" + std::to_string(::getpid()));
    fs::remove_all(d);
    const fs::path frames = d / "tiltfeather/frames";
    // The folder and its files must be there before Folder is first called, since that call does
    // the clearing.
    fs::create_directories(frames);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    auto put = [&](const std::string& n, bool stale) {
        std::ofstream(frames / n, std::ios::binary) << "half an entry";
        // The stream above is already closed here; a write still to come would set the time back
        // to now.
        if (stale) fs::last_write_time(frames / n, old);
    };
    for (const std::string& n : kTemporary) put(n, true);
    // These are made just as old, so that only their names can save them.
    for (const std::string& n : kNotTemporary) put(n, true);
    put("00000000000000aa.px.tmp77.3", false);  // just begun: maybe another copy's write
    fs::create_directory(frames / "00000000000000bb.px.tmp1.1");
    fs::create_symlink(frames / "notes.txt", frames / "00000000000000cc.px.tmp1.1");

    ::setenv("XDG_CACHE_HOME", d.c_str(), 1);  // before the cache first looks for its folder
    ::unsetenv("TF_NO_CACHE");
    testing::internal::CaptureStderr();
    // No frame is asked for: finding the folder is enough to start the clearing.
    ASSERT_EQ(RasterCache::Folder(), frames.string());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "clearing is silent";
    for (const std::string& n : kTemporary) EXPECT_FALSE(fs::exists(frames / n)) << n;
    for (const std::string& n : kNotTemporary) EXPECT_TRUE(fs::is_regular_file(frames / n)) << n;
    EXPECT_TRUE(fs::exists(frames / "00000000000000aa.px.tmp77.3"));
    EXPECT_TRUE(fs::is_directory(frames / "00000000000000bb.px.tmp1.1"));
    // Asks about the link itself, not about notes.txt behind it.
    EXPECT_TRUE(fs::is_symlink(frames / "00000000000000cc.px.tmp1.1"));
    fs::remove_all(d);
}

// Ties the two halves together: what TemporaryName makes, IsTemporaryName must know, or leftovers
// would never be cleared.
TEST(RasterCache, TheClearingKnowsTheWritersNamesAndNoOthers) {
    // The smallest and largest values try the padding: key 0 must still give sixteen digits,
    // because a name with fifteen is refused.
    for (uint64_t key : {uint64_t(0), uint64_t(0x0123456789abcdefULL), ~uint64_t(0)})
        for (unsigned serial : {0u, 7u, ~0u}) {
            const std::string n = RasterCache::TemporaryName(key, serial);
            EXPECT_TRUE(RasterCache::IsTemporaryName(n)) << n;
        }
    // The same lists as in the clearing test, so a failure here but not there, or the reverse,
    // tells the name check from the deleting.
    for (const std::string& n : kTemporary) EXPECT_TRUE(RasterCache::IsTemporaryName(n)) << n;
    for (const std::string& n : kNotTemporary) EXPECT_FALSE(RasterCache::IsTemporaryName(n)) << n;
}
