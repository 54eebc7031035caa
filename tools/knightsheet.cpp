// Draws every team's knights side by side with the game's own rig and
// renderer, for reviewing the look table's art: which colours each team's
// mounts and riders wear, and whether the parts still join when the springs
// swing them.
//
// usage: knightsheet OUT.png [--assets DIR] [--scale S] [--poses P,P,...] [--keys K,K,...]
//   --assets  the assets folder (default: the project's own)
//   --scale   drawing scale (default 1; the match shows knights at roughly 0.6)
//   --poses   any of rest, climb, dive, run, turn; each key is drawn once per pose
//             (default rest)
//   --keys    only these skin keys (default: every key, grouped by team)
//   --cols    cells per row before a team's row wraps (default 8)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/rng.h"
#include "core/sprites.h"
#include "fx/rig.h"
#include "match/game.h"
#include "match/tournament.h"
#include "platform/sdl_renderer.h"
#include "roster/skins.h"

namespace {

struct Pose {
    std::string name;
    double xx, yy;  // the knight's speed, which the springs answer to
    bool touchground;
    int dir;
};

// Speeds held long enough for every spring to settle at its deflection:
// a hard flap upwards, a steep dive, a full-speed run and a turn just made.
const Pose kPoses[] = {
    {"rest", 0, 0, true, 1},
    {"climb", 4, -9, false, 1},
    {"dive", 4, 12, false, 1},
    {"run", 9, 0, true, 1},
    {"turn", -6, -3, false, -1},
};

struct Group {
    std::string title;
    std::vector<std::string> keys;
};

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string item; std::getline(ss, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// The playable roster first, then each enemy team with its distinct looks in
// the order they are met, then the looks no wave uses.
std::vector<Group> TeamGroups() {
    std::vector<Group> groups;
    std::vector<std::string> roster = RosterKeys();
    groups.push_back({"Pyrehearts (playable) 1", {roster.begin(), roster.begin() + 8}});
    groups.push_back({"Pyrehearts (playable) 2", {roster.begin() + 8, roster.end()}});
    oGame g;
    BuildTournament(g);
    std::vector<std::string> placed(roster.begin(), roster.end());
    auto seen = [&](const std::string& k) {
        for (const auto& p : placed)
            if (p == k) return true;
        return false;
    };
    for (int w = 0; w < oGame::kWaves; ++w) {
        const std::string& team = g.waveteam[size_t(w)];
        if (groups.back().title != team) groups.push_back({team, {}});
        for (int i = 0; i < g.waveamount[size_t(w)]; ++i) {
            const std::string& k = g.knightskin[size_t(g.waveknightstart[size_t(w)] + i)];
            if (!seen(k)) {
                groups.back().keys.push_back(k);
                placed.push_back(k);
            }
        }
    }
    Group rest{"not in a wave", {}};
    for (const auto& k : AllSkinKeys())
        if (!seen(k)) rest.keys.push_back(k);
    if (!rest.keys.empty()) groups.push_back(rest);
    return groups;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: knightsheet OUT.png [--assets DIR] [--scale S] [--poses P,...] "
                     "[--keys K,...]\n");
        return 2;
    }
    std::string out = argv[1], assets = TF_ASSET_DIR;
    double scale = 1;
    int cols = 8;
    std::vector<std::string> poseNames = {"rest"}, keys;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "knightsheet: %s needs a value\n", a.c_str());
            return 2;
        }
        std::string v = argv[++i];
        if (a == "--assets") assets = v;
        else if (a == "--scale") {
            char* end = nullptr;
            scale = std::strtod(v.c_str(), &end);
            if (*end || !(scale > 0.05 && scale <= 4)) {
                std::fprintf(stderr, "knightsheet: --scale wants a number from 0.05 to 4\n");
                return 2;
            }
        } else if (a == "--poses") poseNames = Split(v);
        else if (a == "--keys") keys = Split(v);
        else if (a == "--cols") {
            cols = std::atoi(v.c_str());
            if (cols < 1 || cols > 64) {
                std::fprintf(stderr, "knightsheet: --cols wants a number from 1 to 64\n");
                return 2;
            }
        }
        else {
            std::fprintf(stderr, "knightsheet: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::vector<Pose> poses;
    for (const auto& n : poseNames) {
        bool found = false;
        for (const Pose& p : kPoses)
            if (p.name == n) {
                poses.push_back(p);
                found = true;
            }
        if (!found) {
            std::fprintf(stderr, "knightsheet: unknown pose %s\n", n.c_str());
            return 2;
        }
    }

    std::string error;
    if (!Sprites().Load(assets + "/sprites", error)) {
        std::fprintf(stderr, "knightsheet: %s\n", error.c_str());
        return 1;
    }
    std::vector<Group> groups;
    if (keys.empty()) groups = TeamGroups();
    else groups.push_back({"selected", keys});
    for (const auto& gr : groups)
        for (const auto& k : gr.keys) {
            PartImages probe;
            if (!SkinParts(k, probe)) {
                std::fprintf(stderr, "knightsheet: unknown skin key %s\n", k.c_str());
                return 2;
            }
        }

    // One cell per key and pose, in world pixels before scaling.
    const double cellW = 300, cellH = 270, labelH = 26, titleW = 200;
    size_t maxCols = 0, rows = 0;
    for (const auto& gr : groups) {
        size_t cells = gr.keys.size() * poses.size();
        maxCols = std::max(maxCols, std::min(cells, size_t(cols)));
        rows += std::max<size_t>(1, (cells + size_t(cols) - 1) / size_t(cols));
    }
    const int W = int((titleW + cellW * double(maxCols)) * scale) + 8;
    const int H = int((cellH + labelH) * double(rows) * scale) + 8;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "knightsheet: cannot create the off-screen renderer: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 0;
    {
        SdlRenderer g(sdl, scale);
        if (!g.OpenFonts(error)) {
            std::fprintf(stderr, "knightsheet: %s\n", error.c_str());
            return 1;
        }
        g.BeginFrame();
        g.SetView(0, 0, W / scale, H / scale);
        g.SetScreenSize(W / scale, H / scale);
        g.Clear({74, 58, 104});  // the dusky violet of the arena's sky
        Rng rng(7);
        double y = 4 / scale;
        int row = 0;
        for (const auto& gr : groups) {
            const size_t cells = gr.keys.size() * poses.size();
            const double bandH =
                (cellH + labelH) * double(std::max<size_t>(1, (cells + size_t(cols) - 1) / size_t(cols)));
            // Alternate bands so each team reads as one group.
            if (row++ % 2) g.Rect(0, y, W / scale, y + bandH, {88, 70, 122}, 1);
            TextParams tp;
            tp.font = Font::Normal;
            tp.valign = VAlign::Middle;
            tp.wrap = titleW - 16;
            g.SetSpace(Space::World);
            g.Text(8, y + bandH / 2, gr.title, tp);
            double x = titleW;
            int col = 0;
            for (const auto& key : gr.keys) {
                PartImages parts;
                SkinParts(key, parts);
                for (const Pose& p : poses) {
                    if (col == cols) {
                        col = 0;
                        x = titleW;
                        y += cellH + labelH;
                    }
                    ++col;
                    // The knight stands on the cell's floor line; the body's
                    // anchor is the knight's position.
                    const double kx = x + cellW / 2, ky = y + cellH - 30;
                    Rig r;
                    RigInit(r, kx, ky);
                    RigSnapFacing(r, p.dir);
                    for (int f = 0; f < 90; ++f)
                        RigUpdate(r, RigMotion{kx, ky, p.xx, p.yy, p.dir, p.touchground}, rng);
                    r.drawheadblink = r.drawknightheadblink = -1;  // eyes open
                    g.Rect(x + 10, ky, x + cellW - 10, ky + 3, {50, 36, 64}, 1);
                    DrawKnightRig(g, r, parts, p.dir, p.touchground);
                    TextParams lp;
                    lp.font = Font::Small;
                    lp.halign = HAlign::Center;
                    std::string label = poses.size() > 1 ? key + " " + p.name : key;
                    g.Text(x + cellW / 2, y + cellH - 4, label, lp);
                    x += cellW;
                }
            }
            y += cellH + labelH;
        }
        if (!g.LoadError().empty()) {
            std::fprintf(stderr, "knightsheet: %s\n", g.LoadError().c_str());
            rc = 1;
        }
        g.EndFrame();
        if (!g.SavePng(out)) {
            std::fprintf(stderr, "knightsheet: cannot write %s: %s\n", out.c_str(), SDL_GetError());
            rc = 1;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return rc;
}
