#pragma once

struct oGame;

// Fills the roster list, the controller's part images and the whole
// tournament table (waves and knights), ending with maxwave.
void BuildTournament(oGame& g);
