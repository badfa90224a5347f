// Icons: the program's 32 x 32 icon resources (type "ICON": a packed 8-bit picture with
// its own colour table, index 0 transparent) and the standard icons of message boxes.
#pragma once

#include "platform/types.h"

inline const char* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);

// instance null with IDI_*: a standard icon (never destroyed). Null when there is none.
HICON LoadIcon(HINSTANCE instance, const char* name);
// Draws the icon with its top-left at (x, y) of hdc, its transparent pixels left alone.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);
