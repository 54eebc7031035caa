#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/net_link.h"
#include "core/players.h"

// What this machine knows of an online match and what its screens ask of it.
// The online session (app/) fills it between frames from the network; the
// screens (the title's PLAY ONLINE, the online select screen, the in-match
// overlay) draw it and write their requests into `ask`, which the session
// takes before the next frame. The simulation never reads it: everything the
// shared world needs reaches it as recorded input, the same on every machine.
enum class OnlineRole { Offline, Host, Join };
inline constexpr const char* kOnlineSelectRoom = "online_select";
enum class OnlinePhase {
    Idle,        // no session: the menus work as offline
    Searching,   // looking for hosts on the local network (`found` fills)
    Connecting,  // joining `address`, or a host waiting for its first peer
    Lobby,       // the shared select screen
    Playing,     // the joust runs, rolled back as inputs arrive
    Ended,       // the session is over: `status` says why (a refusal, the host left, a desync)
};

// One knight of the online match as the select screen shows it.
struct OnlineSeat {
    int player = 0;      // 1 .. kMaxPlayers, in the match's order
    int peer = 0;        // the machine that flies it: 0 the host, 1 .. 3 those that joined
    int local = 0;       // on its own machine: the local player 1 .. kMaxPlayers
    int skin = -1;       // the roster index chosen, -1 not yet
    bool ready = false;  // the choice is made
    bool bot = false;    // flown by the bot (its machine left)
    bool operator==(const OnlineSeat&) const = default;
};

struct OnlinePeer {
    int peer = 0;
    std::string name;
    bool connected = true;
    bool leaving = false;   // stopped answering: shown as leaving, its knights go to the bot
    double roundTripMs = 0;
    bool operator==(const OnlinePeer&) const = default;
};

struct OnlineState {
    OnlineRole role = OnlineRole::Offline;
    OnlinePhase phase = OnlinePhase::Idle;
    int self = 0;              // this machine's peer number (the host is 0)
    std::string address;       // joining: the host's "HOST:PORT"; hosting: the port listened on
    std::string status;        // one line for the player: what is happening or why it ended
    std::vector<OnlinePeer> peers;  // every machine, this one included, by peer number
    std::array<OnlineSeat, kMaxPlayers> seats{};
    int seatCount = 0;
    std::vector<FoundHost> found;   // hosts answering a search on the local network
    bool anyMayPause = false;       // the host's setting: a pause stops everyone

    // While playing: what the `net` trace section and the overlay show.
    uint32_t frame = 0;             // the frame this machine runs
    uint32_t confirmed = 0;         // the newest frame every peer's input is in for
    int inputDelay = 2;             // frames a local press waits before it counts
    long rolledBack = 0;            // frames run again after a correction, in all
    double roundTripMs = 0;         // to the host (the host: the slowest peer)

    // Asked by the screens since the last frame; the session clears each as it takes it.
    struct Ask {
        bool host = false;            // host a match (on `port`)
        std::string join;             // join this "HOST[:PORT]"
        uint16_t port = kDefaultNetPort;
        std::string password;         // given when hosting or joining; empty: none
        bool search = false;          // look for hosts on the local network
        bool stopSearch = false;
        bool leave = false;           // leave the session (back to the title)
        bool start = false;           // the host starts the joust
        // The local players' choices on the select screen, by local player: -1 none.
        std::array<int, kMaxPlayers> pick{-1, -1, -1, -1};
        std::array<bool, kMaxPlayers> ready{};
        int localPlayers = 1;         // how many players play on this machine (local co-op)
        // The device each local player flies with here, by local player (the
        // select screen seats players 2 .. by the device they joined with;
        // player 1 is keyboard slot 1, with the arrows and every pad no other has).
        std::array<Device, kMaxPlayers> devices{Device::Keyboard1, Device::Keyboard2, Device::Keyboard3,
                                                Device::Keyboard4};
    } ask;

    bool Active() const { return role != OnlineRole::Offline && phase != OnlinePhase::Idle; }
};
