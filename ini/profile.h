// Profile files: named sections of key=value lines. Section and key names match without
// regard to case; a missing file, section or key gives the default.
#pragma once

#include <cstddef>

// Copies the value (or the default) into buf, cut to size - 1 characters; returns its length.
size_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, size_t size,
                               const char* file);

// The value as a decimal number, or def when missing or not a number.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);

// Creates the file, section or key as needed and replaces an existing value; everything
// else in the file is kept. The file is replaced whole, so a failed write leaves the old
// one. value null removes the key (and its section, once empty). 1 on success.
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);
