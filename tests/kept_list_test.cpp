// The list of kept matches as the game's input: a name and its match stand
// for each other, the input takes only what changes the list and nothing out
// of bounds, and a recording of the list reads back to the same list.
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/kept_match.h"
#include "debug/replay_file.h"

namespace {
using R = KeptMatch::Result;
using K = InputEvent::Kind;

KeptMatch Named(const char* name) {
    KeptMatch m;
    EXPECT_TRUE(ParseKeptMatchName(name, m)) << name;
    return m;
}

// The input's list after the events fed so far (taken in by a frame).
std::vector<KeptMatch> Listed(const Input& in) {
    std::vector<KeptMatch> out;
    for (int i = 0; i < in.KeptCount(); ++i) out.push_back(in.KeptAt(i));
    return out;
}
}  // namespace

TEST(KeptList, ANameAndItsMatchStandForEachOther) {
    const struct {
        const char* name;
        KeptMatch match;
    } good[] = {
        {"000012-won-10m57.45s.replay", {12, R::Won, 65745, false}},
        {"000011-lost-0m26.50s.kept.replay", {11, R::Lost, 2650, true}},
        {"000000-unfinished-0m00.00s.replay", {0, R::Unfinished, 0, false}},
        {"999999999999-won-999999m59.99s.kept.replay", {kMaxKeptNumber, R::Won, kMaxKeptHundredths, true}},
        {"1234567-lost-61m00.01s.replay", {1234567, R::Lost, 366001, false}},
    };
    for (const auto& c : good) {
        KeptMatch m;
        ASSERT_TRUE(ParseKeptMatchName(c.name, m)) << c.name;
        EXPECT_EQ(m, c.match) << c.name;
        EXPECT_EQ(KeptMatchName(m), c.name);
    }
    EXPECT_EQ(KeptMatchStem(Named("000011-lost-0m26.50s.kept.replay")), "000011-lost-0m26.50s");
    // Each match has one name: any other way of writing it is not the game's.
    for (const char* bad : {"000012-won-10m57.45s", "000012-won-10m57.45s.kept", "12-won-10m57.45s.replay",
                            "0000012-won-10m57.45s.replay", "0000000000000-won-0m00.00s.replay",
                            "000012-drawn-10m57.45s.replay", "000012-won-010m57.45s.replay",
                            "000012-won-10m60.00s.replay", "000012-won-10m5.45s.replay", "000012-won-1000000m00.00s.replay",
                            "000012-won-10m57.4s.replay", "000012-won-10m57,45s.replay", "000012-won-m57.45s.replay",
                            "000012+won-10m57.45s.replay", "000012-won-10m57.45s.replay.kept", ""}) {
        KeptMatch m;
        EXPECT_FALSE(ParseKeptMatchName(bad, m)) << bad;
    }
}

TEST(KeptList, TheInputTakesOnlyWhatChangesTheListAndNothingOutOfBounds) {
    Input in;
    const std::vector<KeptMatch> three = {Named("000003-won-11m22.08s.replay"), Named("000002-lost-0m26.50s.replay"),
                                          Named("000001-unfinished-1m02.00s.replay")};
    in.KeptListed(three);
    in.BeginFrame(1366, 768);
    EXPECT_EQ(Listed(in), three);
    ASSERT_EQ(in.FrameEvents().size(), 4u) << "the count, then each match";
    EXPECT_EQ(in.FrameEvents()[0], (InputEvent{K::KeptList, 3}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Input::KeptOf(in.FrameEvents()[size_t(i + 1)]), three[size_t(i)]);

    // The same list again is no event; one match marked kept is one event.
    in.KeptListed(three);
    in.BeginFrame(1366, 768);
    EXPECT_TRUE(in.FrameEvents().empty());
    std::vector<KeptMatch> marked = three;
    marked[1].kept = true;
    in.KeptListed(marked);
    in.BeginFrame(1366, 768);
    ASSERT_EQ(in.FrameEvents().size(), 1u);
    EXPECT_EQ(in.FrameEvents()[0], Input::KeptEvent(1, marked[1]));
    EXPECT_EQ(Listed(in), marked);

    // A shorter list leaves nothing of the longer behind it; a longer one than
    // the room holds only the newest.
    in.KeptListed({marked[0]});
    in.BeginFrame(1366, 768);
    EXPECT_EQ(Listed(in), std::vector<KeptMatch>{marked[0]});
    in.KeptListed(three);
    in.BeginFrame(1366, 768);
    EXPECT_EQ(Listed(in), three) << "the places left by the shorter list are filled again";
    std::vector<KeptMatch> many;
    for (long n = 20; n > 0; --n) many.push_back({n, R::Lost, n * 100, false});
    in.KeptListed(many);
    in.BeginFrame(1366, 768);
    EXPECT_EQ(Listed(in), std::vector<KeptMatch>(many.begin(), many.begin() + kKeptListRoom));

    // Events no list holds change nothing.
    in.KeptListed({});
    in.BeginFrame(1366, 768);
    EXPECT_EQ(in.KeptCount(), 0);
    const KeptMatch ok{5, R::Won, 100, false};
    InputEvent bad[] = {{K::KeptList, kKeptListRoom + 1}, {K::KeptList, -1}, Input::KeptEvent(0, ok)};
    for (const InputEvent& e : bad) EXPECT_FALSE(in.Feed(e)) << "count " << e.code << ", place of an empty list";
    ASSERT_TRUE(in.Feed({K::KeptList, 1}));
    InputEvent off[5] = {Input::KeptEvent(1, ok), Input::KeptEvent(0, ok), Input::KeptEvent(0, ok),
                         Input::KeptEvent(0, ok), Input::KeptEvent(0, ok)};
    off[1].x = 0.5;                   // a number with a fraction
    off[2].y = -1;                    // a time below nothing
    off[3].value = 3;                 // no such result
    off[4].value = 16;                // a bit that means nothing
    for (const InputEvent& e : off) EXPECT_FALSE(in.Feed(e));
    EXPECT_TRUE(in.Feed(Input::KeptEvent(0, ok)));
    in.BeginFrame(1366, 768);
    EXPECT_EQ(Listed(in), std::vector<KeptMatch>{ok});
}

TEST(KeptList, ARecordedListReadsBackAndFeedsTheSameList) {
    Input live;
    const std::vector<KeptMatch> first = {Named("000012-won-10m57.45s.replay"), Named("000011-lost-0m26.50s.kept.replay")};
    std::vector<KeptMatch> second = {Named("000013-lost-0m03.00s.replay"), first[0], first[1]};
    second[1].kept = true;
    ReplayFile r;
    r.sections = {"room"};
    std::string text = ReplayHeaderText(r);
    live.KeptListed(first);
    live.BeginFrame(1366, 768);
    text += ReplayEventLines(0, live.FrameEvents());
    live.KeptListed(second);
    live.BeginFrame(1366, 768);
    text += ReplayEventLines(1, live.FrameEvents()) + ReplayEndLine(2);
    EXPECT_NE(text.find("0 kept_list 2\n0 kept 0 000012-won-10m57.45s.replay\n0 kept 1 000011-lost-0m26.50s.kept.replay\n"),
              std::string::npos)
        << text;

    ReplayFile back;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, back, error)) << error << "\n" << text;
    Input played;
    size_t e = 0;
    for (long f = 0; f < 2; ++f) {
        for (; e < back.events.size() && back.events[e].frame == f; ++e) played.Feed(back.events[e].event);
        played.BeginFrame(1366, 768);
        EXPECT_EQ(Listed(played), f == 0 ? first : second) << "frame " << f;
    }
}
