// The text line cache: a line is found again by font, size and text; a full
// cache gives up the line drawn longest ago; a line not drawn for a while
// lets its texture go; every texture is released once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text_cache.h"

namespace {
std::multiset<SDL_Texture*> released;
void Release(SDL_Texture* t) { released.insert(t); }
// Stand-in textures: only their addresses are compared.
SDL_Texture* Fake(int n) { return reinterpret_cast<SDL_Texture*>(uintptr_t(0x1000 + 16 * n)); }

struct TextCache : ::testing::Test {
    void SetUp() override { released.clear(); }
};
}  // namespace

TEST_F(TextCache, ALineIsFoundByFontSizeAndText) {
    TextLineCache c(Release, 8);
    bool fresh = false;
    c.Find(0, 20, "Sire Rouge", 1, fresh).tex = Fake(1);
    EXPECT_TRUE(fresh);
    struct Case { int font, px; const char* line; bool same; };
    const Case cases[] = {
        {0, 20, "Sire Rouge", true},  {1, 20, "Sire Rouge", false}, {0, 21, "Sire Rouge", false},
        {0, 20, "Sire Roug", false},  {0, 20, "Sire Rouge ", false}, {0, 20, "", false},
    };
    for (const Case& k : cases) {
        TextLineCache::Entry& e = c.Find(k.font, k.px, k.line, 2, fresh);
        EXPECT_EQ(!fresh, k.same) << k.font << " " << k.px << " '" << k.line << "'";
        EXPECT_EQ(e.tex == Fake(1), k.same) << k.line;
    }
    EXPECT_EQ(c.Size(), 6u);
    EXPECT_TRUE(released.empty());
}

TEST_F(TextCache, AFullCacheGivesUpTheLineDrawnLongestAgo) {
    TextLineCache c(Release, 3);
    bool fresh = false;
    c.Find(0, 20, "a", 1, fresh).tex = Fake(1);
    c.Find(0, 20, "b", 2, fresh).tex = Fake(2);
    EXPECT_FALSE(c.Full());
    c.Find(0, 20, "c", 3, fresh).tex = Fake(3);
    EXPECT_TRUE(c.Full());
    c.Find(0, 20, "a", 4, fresh);  // drawn again: "b" is now the oldest
    TextLineCache::Entry& d = c.Find(0, 20, "d", 5, fresh);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(d.tex, nullptr) << "an entry taken anew comes empty";
    EXPECT_EQ(released, std::multiset<SDL_Texture*>{Fake(2)});
    c.Find(0, 20, "a", 6, fresh);
    EXPECT_FALSE(fresh);
    c.Find(0, 20, "b", 6, fresh);
    EXPECT_TRUE(fresh) << "the line given up is made again";
    EXPECT_EQ(c.Size(), 3u);
}

TEST_F(TextCache, LinesNotDrawnForAWhileLetTheirTexturesGo) {
    bool fresh = false;
    {
        TextLineCache c(Release, 4);
        c.Find(0, 20, "old", 10, fresh).tex = Fake(1);
        c.Find(0, 20, "new", 300, fresh).tex = Fake(2);
        c.Find(0, 20, "empty", 10, fresh);  // a line that could not be drawn holds no texture
        c.Expire(310, 300);
        EXPECT_TRUE(released.empty()) << "300 frames are kept";
        c.Expire(311, 300);
        EXPECT_EQ(released, std::multiset<SDL_Texture*>{Fake(1)});
        EXPECT_EQ(c.Size(), 1u);
        EXPECT_FALSE(c.Full());
        c.Find(0, 20, "old", 312, fresh);
        EXPECT_TRUE(fresh);
        // A line longer than an entry's room is kept whole.
        const std::string longLine(3 * TextLineCache::kLineRoom, 'x');
        c.Find(2, 40, longLine, 312, fresh).tex = Fake(3);
        c.Find(2, 40, longLine, 313, fresh);
        EXPECT_FALSE(fresh);
        c.Find(2, 40, longLine.substr(1), 313, fresh);
        EXPECT_TRUE(fresh);
    }
    EXPECT_EQ(released, (std::multiset<SDL_Texture*>{Fake(1), Fake(2), Fake(3)})) << "the rest at the end, once each";
}
