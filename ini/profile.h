// Profile files: named sections of key=value lines. Section and key names match without
// regard to case; a missing file, section or key gives the default.
//
// A file is read once and kept: later reads and writes of it use that text with the
// program's own changes, so that even a very large file costs one read per start and one
// write per change. It is read again when it has changed on disk since.
#pragma once

#include <cstddef>

// Copies the value (or the default) into buf, cut to size - 1 characters; returns its length.
size_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, size_t size,
                               const char* file);

// The value as a decimal number, or def when missing or not a number.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);

// Creates the file, section or key as needed and replaces an existing value; every other
// line of the file is kept as it was. The file is replaced whole, so a failed write leaves
// the old one. A value cannot hold a line break; value null removes the key. 1 on success.
int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// Writes made from HoldProfileWrites to the matching WriteHeldProfile go to the file once,
// at the end (the pairs nest). WriteHeldProfile returns 1 when that write succeeded or
// there was nothing to write.
void HoldProfileWrites();
int WriteHeldProfile();

// The next access reads the file again, forgetting changes not yet written.
void ReloadProfile();
