#include "app/online_start.h"

#include <algorithm>
#include <array>

#include "app/prepare_run.h"
#include "core/runtime.h"

namespace {
// The arena's room, as the rooms register it.
constexpr const char* kArenaRoom = "Room1";

// The seats in player order, each player 1 .. n once.
bool CheckSeats(const Start& s, std::array<const WireSeat*, kMaxPlayers>& byPlayer, std::string& error) {
    byPlayer.fill(nullptr);
    const size_t n = s.seats.size();
    if (n < 1 || n > size_t(kMaxPlayers)) {
        error = "the match's start names " + std::to_string(n) + " knights (1 to " + std::to_string(kMaxPlayers) + ")";
        return false;
    }
    for (const WireSeat& w : s.seats) {
        if (w.player < 1 || w.player > int(n) || byPlayer[size_t(w.player - 1)] || w.peer < 0 ||
            w.peer >= kMaxPlayers || w.local < 1 || w.local > kMaxPlayers || w.skin < -1 ||
            w.skin >= Globals::kRosterSize) {
            error = "the match's start has a seat out of order (player " + std::to_string(w.player) + ")";
            return false;
        }
        byPlayer[size_t(w.player - 1)] = &w;
    }
    return true;
}

// The host's options that move the world, onto the globals.
bool ApplyShared(Runtime& rt, const Start& s, std::string& error) {
    for (const auto& [name, value] : s.sets) {
        if (!SharedOption(name)) continue;
        std::string why;
        if (!SetGlobal(rt, name, value, why)) {
            error = "the match's start: " + why;
            return false;
        }
    }
    return true;
}
}  // namespace

bool SharedOption(const std::string& name) {
    static const std::array<const char*, 5> kShared = {"music", "handicap", "easymode", "singleplayerheal", "debug"};
    return std::any_of(kShared.begin(), kShared.end(), [&](const char* n) { return name == n; });
}

bool EnterOnlineMatch(Runtime& rt, const Start& start, int self, std::string& error) {
    std::array<const WireSeat*, kMaxPlayers> byPlayer{};
    if (!CheckSeats(start, byPlayer, error)) return false;
    // The options are tried before anything changes.
    const Globals before = rt.g;
    const bool optionsOk = ApplyShared(rt, start, error);
    rt.g = before;
    if (!optionsOk) return false;
    Players& ps = rt.players;
    ps.count = int(start.seats.size());
    for (int i = 0; i < ps.count; ++i) {
        const WireSeat& w = *byPlayer[size_t(i)];
        ps.seats[size_t(i)] = Players::Seat{w.player, Device::Bot, w.skin, w.peer == self};
    }
    // Player 1's character is the one last chosen, as the knight makes itself.
    rt.g.lastskin1 = std::max(0, ps.seats[0].skin);
    rt.g.choosecharacter = 0;
    rt.g.pause = 0;
    // The bot buttons start let go (none may be left held from the menus).
    for (int p = 1; p <= Input::kBotPlayers; ++p)
        for (Action a : {Action::Left, Action::Right, Action::Flap, Action::Ability}) rt.input.BotUp(p, a);
    rt.Seed(start.seed);
    rt.world.EnterRoom(kArenaRoom);
    // The match has read this machine's save by now: the options that move
    // the world are the host's on every machine (its defaults where the host
    // set none).
    Globals defaults;
    StartGame(defaults);
    rt.g.music = defaults.music;
    rt.g.handicap = defaults.handicap;
    rt.g.easymode = defaults.easymode;
    rt.g.singleplayerheal = defaults.singleplayerheal;
    rt.g.debug = defaults.debug;
    ApplyShared(rt, start, error);
    // Building the arena may draw on the sources differently by machine
    // (its dressing shows each machine's progress): the match draws afresh.
    rt.Seed(start.seed);
    return true;
}
