#pragma once

struct oGame;

// The ways out of a match.
void ChooseCharactersAgain(oGame& g);
void SameCharacters(oGame& g);
void ResumeMatch(oGame& g);
void OpenStorePage(oGame& g);
void BackToTitle(oGame& g);
