// The title sequence and its menu.
#include "core/vk.h"
#include "recording_renderer.h"
#include "roster/save.h"
#include "sim.h"
#include "ui/title.h"

namespace {
// Either message marks one read of the save file, found or not, so the sum of these matches is the
// number of reads.
int Loads(std::vector<std::string>& log) {
    int n = 0;
    for (auto& l : log) n += l == "savegame found!" || l == "SAVEGAME NOT FOUND";
    return n;
}
// Steps while keeping every debug-output line.
void StepLogged(Sim& s, int frames, std::vector<std::string>& log) {
    // The size before the step marks where the new lines begin, so each line is copied once and
    // nothing logged before this call is counted.
    size_t from = s.log.size();
    s.Step(frames);
    log.insert(log.end(), s.log.begin() + long(from), s.log.end());
}
}  // namespace

TEST(Title, KeysSkipOneStageEach) {
    Sim s;
    s.Enter("start");
    std::vector<std::string> log;
    StepLogged(s, 10, log);
    oIntro* in = s.rt.world.First<oIntro>();
    EXPECT_EQ(in->state, 0);
    s.Down(vk::Letter('Q'));
    StepLogged(s, 1, log);
    s.Up(vk::Letter('Q'));
    EXPECT_EQ(in->state, 1);
    EXPECT_EQ(s.Count("snIntro1"), 1);
    // One press must not carry through both stages: the slide has begun but still moves until the
    // second press.
    EXPECT_FALSE(in->movestop);
    StepLogged(s, 5, log);
    s.Down(vk::Letter('Q'));
    StepLogged(s, 1, log);
    s.Up(vk::Letter('Q'));
    EXPECT_TRUE(in->movestop);
    EXPECT_EQ(s.Count("snIntro2"), 1);
    // The same log covers every frame since the room was entered, so the single read is checked
    // over both skips and the whole animation.
    StepLogged(s, 400, log);
    EXPECT_TRUE(in->animdone);
    EXPECT_EQ(Loads(log), 1) << "the save file is read once per visit";
}

TEST(Title, SlideTakes122FramesAndTheMenuWaitsForTheAnimation) {
    Sim s;
    s.Enter("start");
    std::vector<std::string> log;
    oIntro* in = s.rt.world.First<oIntro>();
    // These 195 frames run without input, so the intro gets to state 1 by itself. The count below
    // starts from here.
    StepLogged(s, 50 + 120 + 25, log);
    ASSERT_EQ(in->state, 1);
    int frames = 0;
    // The cap of 300 ends the loop if the slide never stops; the count then fails the check below
    // instead of hanging the test.
    while (!in->movestop && frames < 300) {
        StepLogged(s, 1, log);
        ++frames;
    }
    EXPECT_NEAR(frames, 122, 2);
    bool anyVisible = false;
    s.rt.world.With<oMenuButton>([&](oMenuButton& b) { anyVisible |= b.visible; });
    EXPECT_FALSE(anyVisible && !in->animdone);
    EXPECT_EQ(Loads(log), 1);
}

TEST(Title, MouseHeldSkipsLogoAndSlide) {
    Sim s;
    s.Enter("start");
    // The button is never released, so a single press has to get past both the logo and the slide
    // within two frames.
    s.rt.input.MouseDown(0);
    std::vector<std::string> log;
    StepLogged(s, 2, log);
    oIntro* in = s.rt.world.First<oIntro>();
    EXPECT_EQ(in->state, 1);
    EXPECT_TRUE(in->movestop);
}

TEST(Title, MusicToggleAndPlay) {
    Sim s;
    s.Enter("start");
    s.rt.input.MouseDown(0);
    std::vector<std::string> log;
    StepLogged(s, 3, log);
    s.rt.input.MouseUp(0);
    StepLogged(s, 300, log);
    oIntro* in = s.rt.world.First<oIntro>();
    ASSERT_TRUE(in->animdone);
    // No frame is stepped between the search and the last use of these pointers.
    oMenuButton* music = nullptr;
    oMenuButton* play = nullptr;
    s.rt.world.With<oMenuButton>([&](oMenuButton& b) {
        if (b.option == "MUSIC") music = &b;
        if (b.option == "PLAY") play = &b;
    });
    ASSERT_TRUE(music && play);
    EXPECT_TRUE(s.audio.IsSoundPlaying("loop"));
    music->PointerPress();
    EXPECT_FALSE(Globals::Set(s.rt.g.music));
    EXPECT_FALSE(s.audio.IsSoundPlaying("loop")) << "music off stops every sound";
    std::string saved = s.files.Text(kSaveFile);
    // Each flag takes two characters, a digit and a newline. The 32 character flags fill 32 * 2 =
    // 64 characters, so the music flag is at offset 64.
    EXPECT_EQ(saved.substr(64, 2), "1\n") << "not saved until PLAY";
    music->PointerPress();
    EXPECT_TRUE(s.audio.IsSoundPlaying("loop"));
    // The third press leaves the music off, which differs from the file, so the next check shows
    // that PLAY wrote it.
    music->PointerPress();
    play->PointerPress();
    EXPECT_EQ(s.files.Text(kSaveFile).substr(64, 2), "0\n");
    s.Step();
    EXPECT_EQ(s.rt.world.Room(), "Room1");
}

TEST(Title, TheSlideEndsOnTheMenusTitleOverTheFilledPicture) {
    Sim s;
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    s.Enter("start");
    oIntro* in = s.rt.world.First<oIntro>();
    s.rt.input.MoveTo(0.66, 0.25);  // the pointer aside, so that the layers sway
    int guard = 0;
    std::vector<RecordingRenderer::Call> lastSlide;
    while (!in->animdone && guard++ < 1000) {
        s.Step();
        // The frame in which the animation finishes is skipped too, so lastSlide keeps the frame
        // just before it.
        if (in->state != 1 || in->animdone) continue;
        // Every frame of the slide: the picture's three layers first, then the title art.
        const auto* art = rec.Find(SPR(sTitleArt));
        ASSERT_NE(art, nullptr);
        for (int layer = 0; layer < 3; ++layer) {
            const RecordingRenderer::Call* found = nullptr;
            // There is no early exit, so this keeps the layer's last draw in the frame.
            for (auto& c : rec.calls)
                if (c.sprite == SPR(sParallax) && c.frame == layer) found = &c;
            ASSERT_NE(found, nullptr) << "layer " << layer;
            EXPECT_LT(found->order, art->order);
        }
        // Overwritten on each slide frame, so only the final one is left after the loop.
        lastSlide = rec.calls;
    }
    ASSERT_TRUE(in->animdone);
    const int last = Sprites().Get(SPR(sTitleArt)).frames - 1;
    bool endsOnLast = false;
    for (auto& c : lastSlide) endsOnLast |= c.sprite == SPR(sTitleArt) && c.frame == last;
    EXPECT_TRUE(endsOnLast) << "the slide's last frame is the menu's title";
    // The menu's first frame places each layer where the slide's last one had
    // it (the landing's shake then jitters them on purpose).
    const Point menu[3] = {{in->xxx, in->yyy}, {in->xx, in->yy}, {in->x, in->y}};
    // The menu's points are listed by sParallax frame: frame 0 is compared with xxx and yyy, frame
    // 2 with x and y.
    for (int layer = 0; layer < 3; ++layer) {
        const RecordingRenderer::Call* before = nullptr;
        for (auto& c : lastSlide)
            if (c.sprite == SPR(sParallax) && c.frame == layer) before = &c;
        ASSERT_NE(before, nullptr) << layer;
        EXPECT_NEAR(menu[layer].x, before->x, 0.5) << "layer " << layer;
        EXPECT_NEAR(menu[layer].y, before->y, 0.5) << "layer " << layer;
    }
}
