#include "app/rooms.h"

#include "arena/blocks.h"
#include "core/design_size.h"
#include "core/runtime.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/game.h"
#include "match/screens/banners.h"
#include "match/screens/screens.h"
#include "player/player.h"
#include "player/knights.h"
#include "scene/dressing.h"
#include "ui/online_select.h"
#include "ui/title.h"

namespace {
// The upper ledges: each a block 384 px wide with its image underneath.
struct Ledge {
    double left, top;
    int look;
};
constexpr Ledge kLedges[] = {
    {150, 340, 0}, {1008, 250, 1}, {1866, 340, 2}, {350, 720, 2}, {1666, 720, 0},
};
// Room for the effects alive at once in a busy fight (dust, feathers, the
// final fight's confetti) and for the trail, made before the match starts.
constexpr size_t kEffectsAtOnce = 600;
constexpr size_t kTrailDotsPerKnight = 64;
constexpr size_t kKnightsAtOnce = 16;  // enemy knights, ghosts among them
constexpr size_t kEggsAtOnce = 16;

void BuildArena(Runtime& rt) {
    World& w = rt.world;
    w.Reserve<oGenericFadeoutEffect>(kEffectsAtOnce);
    w.Reserve<oTrail>(kTrailDotsPerKnight * size_t(rt.players.count));
    w.Reserve<oEnemy>(kKnightsAtOnce);
    w.Reserve<oEgg>(kEggsAtOnce);
    w.Create<oFondoBg>(0, 0, 1000);
    PlaceDressing(rt);
    for (const Ledge& l : kLedges) {
        auto* b = w.Create<oWall>(l.left, l.top, 10);
        b->image_xscale = 6;
        auto* img = w.Create<oPlat2>(l.left + 192, l.top + 44, 11);
        img->image_index = l.look;
    }
    // The lower floor: one hidden block, shown by the platform image that sinks with it.
    auto* floor = w.Create<oWall>(500, kFloorTop, 10);
    floor->image_xscale = 1400.0 / 64.0;
    floor->image_yscale = 3;
    floor->MakeLowerFloor();
    w.Create<oPlat1>(1200, 1130, 9);
    for (int i = 0; i < 4; ++i) w.Create<oLava>(600.0 * i, 1165, -50);
    // Spawn points beyond both side edges.
    for (double y : {250.0, 620.0, 980.0}) {
        w.Create<oEnemySpawner>(-80, y, 0);
        w.Create<oEnemySpawner>(kArenaWidth + 80, y, 0);
    }
    CreatePlayerKnights(rt, kFloorTop - 5);
    auto* game = w.Create<oGame>(kArenaWidth / 2, 600, -45);
    game->screens = ArenaScreens();
}
}  // namespace

void RegisterRooms(World& w) {
    SetBannerDraw(&DrawBanner);
    w.AddRoom(RoomDef{"start", kDesignWidth, kDesignHeight, BuildTitle});
    w.AddRoom(RoomDef{"Room1", kArenaWidth, kArenaHeight, BuildArena});
    w.AddRoom(RoomDef{kOnlineSelectRoom, kDesignWidth, kDesignHeight, BuildOnlineSelect});
}
