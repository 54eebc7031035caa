#pragma once
// A headless game for tests: the real rooms and rules, no window or sound device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "core/sprites.h"
#include "match/game.h"
#include "player/player.h"
#include "ui/title.h"

struct Sim : HeadlessGame {
    std::vector<std::string> sounds;  // every sound started, in order
    std::vector<std::string> log;     // every debug-output line, in order

    explicit Sim(bool chooseCharacter = false, uint64_t seed = 1) {
        std::string error;
        EXPECT_TRUE(Prepare(seed, error)) << error;
        rt.g.choosecharacter = chooseCharacter ? 1 : 0;
    }
    void Enter(const std::string& room = "Room1") { rt.world.EnterRoom(room); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            FrameReport f = RunFrame(rt);
            sounds.insert(sounds.end(), f.sounds.begin(), f.sounds.end());
            log.insert(log.end(), f.log.begin(), f.log.end());
        }
    }
    void Down(int key) { rt.input.KeyDown(key); }
    void Up(int key) { rt.input.KeyUp(key); }
    void Press(int key) {
        rt.input.KeyDown(key);
        Step();
        rt.input.KeyUp(key);
    }
    // A key, or a pad's button, pressed for a frame and let go for one.
    void Tap(int key) {
        Down(key);
        Step();
        Up(key);
        Step();
    }
    // The pointer to (x, y) in screen space, then a left click there, a frame each.
    void ClickAt(double x, double y) {
        rt.input.MoveTo(x / rt.world.screenW, y / rt.world.screenH);
        Step();
        rt.input.MouseDown(0);
        Step();
        rt.input.MouseUp(0);
        Step();
    }
    void TapPad(PadButton b, int pad) {
        rt.input.PadButtonDown(b, pad);
        Step();
        rt.input.PadButtonUp(b, pad);
        Step();
    }
    // The title with its menu shown: the maker's logo clicked past and the
    // title's slide played out.
    oIntro* TitleMenu() {
        Enter("start");
        rt.input.MouseDown(0);
        Step(3);
        rt.input.MouseUp(0);
        oIntro* in = rt.world.First<oIntro>();
        while (in && !in->animdone) Step();
        return in;
    }
    oPlayer* Player() { return rt.world.First<oPlayer>(); }
    oGame* GameObj() { return rt.world.First<oGame>(); }
    int Count(const std::string& sound) const {
        int n = 0;
        for (auto& s : sounds) n += s == sound;
        return n;
    }
};
