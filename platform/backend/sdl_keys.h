// SDL's key codes as the desktop's virtual keys (the US layout), for the SDL backend and the
// browser's, which gets the same codes.
#pragma once

#include <SDL.h>

#include "platform/types.h"

// 0 for a key the program has no virtual key for.
UINT VirtualKey(const SDL_Keysym& k);
