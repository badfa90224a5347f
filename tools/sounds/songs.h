// The themes' songs, written as notes: one recipe for each ThemeSong of base/themes.h.
#pragma once

#include <string>

#include "base/themes.h"

// Writes the song of a recipe as a MIDI file; false when it cannot be written.
bool WriteSong(ThemeSong song, const std::string& path);
