#pragma once

struct oPlayer;
struct Object;

// What a joust does to the riders (the bot's look-ahead reckons with it too).
constexpr double kJoustBounce = 1.5;  // the winner of a joust bounces up this many flaps fast
constexpr double kBumpPush = 2;       // px/frame: a bump pushes both riders apart this fast

// Judges a contact of the player knight with another knight by height.
// Returns true when the contact removed the player knight.
bool ResolveJoust(oPlayer& p, Object& adversary);
// A contact of two player knights: a bump, never a fall, unless the option
// "Knights joust each other" is on; then the joust's rule, the lower knight
// losing a life. True when it removed `p`.
bool ResolveKnights(oPlayer& p, oPlayer& other);
