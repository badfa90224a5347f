// The pictures, cursors and icons compiled into the program, found by type and name.
//
// Types and their bytes:
//   "BITMAP"  a packed 8-bit picture: 40-byte header, 256 four-byte colours, bottom-up rows.
//   "CURSOR"  260 bytes: hot-spot x and y (uint16, little-endian), then a 32 x 32 AND mask
//             and a 32 x 32 XOR mask of 128 bytes each (rows top-down, 4 bytes a row, most
//             significant bit leftmost). AND 1 leaves the screen (XOR 1 then inverts it);
//             AND 0 paints black (XOR 0) or white (XOR 1).
//   "ICON"    a packed 32 x 32 8-bit picture with its own colours; index 0 is transparent.
//   "MENU", "DIALOG"  a block of the resource description (resources/boxes.rc), as text.
#pragma once

#include <cstddef>

struct ResourceEntry {
  const char* type;
  const char* name;
  const unsigned char* data;
  size_t size;
};

// Case-insensitive on both type and name; nullptr when absent.
const ResourceEntry* FindResource(const char* type, const char* name);

// Entries looked up before the compiled-in ones, until cleared with (nullptr, 0): for tests
// that give the program a damaged resource.
void SetResourceOverlay(const ResourceEntry* entries, size_t count);
