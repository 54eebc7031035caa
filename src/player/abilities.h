#pragma once
#include "roster/ability_keys.h"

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
