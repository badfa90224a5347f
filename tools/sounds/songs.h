// The themes' songs, written as notes: one for each board theme.
#pragma once

#include <string>

bool WriteSong0(const std::string& path);
bool WriteSong1(const std::string& path);
// Song 0 to 6, the board theme's number; false when it cannot be written.
bool WriteSong(int song, const std::string& path);
