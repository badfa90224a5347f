// What the desktop's SDL backend and the browser's share: SDL's key codes as the desktop's
// virtual keys (the US layout), and the layer's cursor pictures as SDL cursors.
#pragma once

#include <SDL.h>

#include "platform/backend/backend.h"
#include "platform/types.h"

// 0 for a key the program has no virtual key for.
UINT VirtualKey(const SDL_Keysym& k);

// The picture as an SDL cursor (SDL's monochrome cursors: data 1 mask 1 black, 0 1 white,
// 0 0 clear, 1 0 inverted); null when SDL makes none.
SDL_Cursor* MakeSdlCursor(const CursorImage& image);

// Shows the picture as the pointer (null hides it); current is the cursor shown before, freed
// once the new one is up, and becomes the new one. A picture SDL cannot make leaves it as it was.
void ShowSdlCursor(const CursorImage* image, SDL_Cursor*& current);
