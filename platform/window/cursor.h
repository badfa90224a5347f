// Mouse cursors: the program's 32 x 32 monochrome cursor resources and the standard arrow.
#pragma once

#include "platform/types.h"

// The standard arrow, for LoadCursor with a null instance.
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);

// Loads the cursor resource of that name (any case); null when there is none.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Shows cursor over the program's windows (null hides the pointer); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
BOOL DestroyCursor(HCURSOR cursor);

// A cursor made from raw data in the resource layout: hot spot x and y (16-bit little-endian),
// then the 128-byte AND mask and the 128-byte XOR mask, 32 rows top-down, MSB leftmost.
HCURSOR CreateCursorFromResource(const unsigned char* data, size_t size);
