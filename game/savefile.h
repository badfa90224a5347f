// Saved-game files: the game record written out byte for byte.
#pragma once

#include "game/match.h"

// 1 on success. A failed save leaves any previous file as it was.
int16_t WriteSaveGameFile(const GAME_DATA& g, const char* filename);

// 1 on success. A file that is not a whole, playable game is refused with 0 and the
// record is left untouched.
int16_t ReadSaveGameFile(GAME_DATA& g, const char* filename);
// The same into a match, which then plays on from the record: no undo, no doubles yet.
int16_t ReadSaveGameFile(MATCH& m, const char* filename);

// Whether a record holds a game the rest of the program can play on.
bool RecordIsPlayable(const GAME_DATA& g);

extern const char kSaveHeader[];  // "Wopple? Save Game File"
