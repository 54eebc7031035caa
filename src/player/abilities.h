#pragma once
#include "roster/ability_keys.h"

// What the actives that move the knight do (the bot's look-ahead flies them too).
constexpr double kJoustSmashDive = 30;  // px/frame added to the fall
constexpr double kDashPush = 13;        // px/frame forward, fading as a push does
constexpr double kDashFrames = 15;      // frames of level flight
constexpr double kDashCapRise = 7;      // px/frame above the knight's own speed cap
constexpr double kValkyrieLeap = 4;     // the leap's speed, in flaps

struct oPlayer;

// A character's abilities: a passive changes the stat block, an active sets its recharge time.
void AddPassive(oPlayer& p, Passive key);
void AddActive(oPlayer& p, Active key);
// The lives rules that depend on the character and the handicap option.
void CharacterChecks(oPlayer& p);
// Ring visibility, heat seeker glow, ready blink and the cooldown count.
void AbilityCooldownStep(oPlayer& p);
// Down pressed in the air during the joust.
void TriggerActive(oPlayer& p);
// Beating an enemy gives back part of the cooldown.
void CooldownRefund(oPlayer& p);
