// One reset of everything the game keeps for the whole process: the game
// object with its states, every service singleton, every hook the lower
// layers offer, the frame clock, the injected random source and the title's
// own random sequences. Tests call it before and after they run, with their
// platform still installed (sounds and pictures give their handles back to
// it).
#pragma once

void resetGameState();

class Play;

// An empty play in progress, for tests that arrange a field, a page or a
// model without starting a game: nothing of a new game's other work (the
// playing data, the scene) is done. Before it, asking for the play throws
// PlayInProgress::NoPlay, as it does before a game.
Play& beginEmptyPlay();
