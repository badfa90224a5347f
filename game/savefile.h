// Saved-game files: the game record written out byte for byte.
#pragma once

#include "game/record.h"

// 1 on success. A failed save leaves any previous file as it was.
int16_t WriteSaveGameFile(const char* filename);

// 1 on success. A file that is not a whole, playable game is refused with 0 and the
// record is left untouched.
int16_t ReadSaveGameFile(const char* filename);

// Whether a record holds a game the rest of the program can play on.
bool RecordIsPlayable(const GAME_DATA& g);

extern const char kSaveHeader[];  // "Wopple? Save Game File"
