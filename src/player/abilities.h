#pragma once
#include <string>

struct oPlayer;

void AddPassive(oPlayer& p, const std::string& key);
void AddActive(oPlayer& p, const std::string& key);
// The lives rules that depend on the character and the handicap option.
void CharacterChecks(oPlayer& p);
// Ring visibility, heat seeker glow, ready blink and the cooldown count.
void AbilityCooldownStep(oPlayer& p);
// Down pressed in the air during the joust.
void TriggerActive(oPlayer& p);
// Beating an enemy gives back part of the cooldown.
void CooldownRefund(oPlayer& p);
