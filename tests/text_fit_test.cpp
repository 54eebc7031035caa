// Fitting a line into its room with the headless renderer's estimate of widths.
#include <gtest/gtest.h>

#include "core/text_fit.h"

// Pins down the width estimate of NullRenderer and then uses it to test FitLine. Rooms are given
// in widths of one letter, so the expected results hold whatever the estimate for a single letter
// is.
TEST(TextFit, TheEstimateCountsLettersNotBytesAndTakesTheWidestLine) {
    NullRenderer g;
    TextParams p;
    p.font = Font::Normal;
    const double one = g.TextWidth("a", p);
    EXPECT_GT(one, 0);
    EXPECT_DOUBLE_EQ(g.TextWidth("abcd", p), 4 * one);
    EXPECT_DOUBLE_EQ(g.TextWidth("\xC3\xA9t\xC3\xA9", p), 3 * one) << "accented letters are one letter each";
    EXPECT_DOUBLE_EQ(g.TextWidth("ab\nabcde\nabc", p), 5 * one);
    p.scale = 0.5;
    EXPECT_DOUBLE_EQ(g.TextWidth("abcd", p), 2 * one);
    p.scale = 1;
    p.font = Font::Big;
    EXPECT_GT(g.TextWidth("a", p), one) << "a bigger font is wider";
}

TEST(TextFit, ShortLinesStayLongOnesShrinkThenLoseTheirEnd) {
    NullRenderer g;
    struct Case {
        const char* text;
        double roomInLetters;  // the room, in widths of a letter at full size
        const char* drawn;
        double scale;
    };
    // Sixteen letters in a room of 14 give a scale of 14/16 = 0.875. Where that would fall below
    // kSmallestFit, the scale stops there and the end gives way to an ellipsis, which remains even
    // when nothing fits.
    const Case cases[] = {
        {"Hog", 10, "Hog", 1},
        {"Clancy Bucketeer", 16, "Clancy Bucketeer", 1},
        {"Clancy Bucketeer", 14, "Clancy Bucketeer", 14.0 / 16},
        {"Clancy Bucketeer (again)", 12.5, "Clancy Buckete\xE2\x80\xA6", kSmallestFit},
        {"Clancy Bucketeer (again)", 0.5, "\xE2\x80\xA6", kSmallestFit},
    };
    for (const Case& c : cases) {
        TextParams p;
        p.font = Font::Small;
        const double letter = g.TextWidth("a", p);
        // FitLine writes the scale into p, so each case starts from fresh parameters.
        std::string drawn = FitLine(g, c.text, p, c.roomInLetters * letter);
        EXPECT_EQ(drawn, c.drawn) << c.text << " in " << c.roomInLetters;
        EXPECT_NEAR(p.scale, c.scale, 1e-9) << c.text << " in " << c.roomInLetters;
    }
}
