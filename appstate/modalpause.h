// Waiting for the user's next action on a window, with none of its messages handled.
#pragma once

#include "platform/types.h"

// The messages that count as the user acting on the window: a key, a click in the window
// or on its frame, a menu command, a change of size or of the keyboard focus.
bool IsStopEvent(UINT msg);

// Takes every message queued for hwnd and drops it, except the media notices, which are
// handled, and a close request, which is queued again for after the show. True when one of
// them was a stop event or a close request, or when hwnd's keyboard focus is no longer what
// `focused` says: the layer sends the focus messages straight to the window procedure, so
// they never reach the queue.
bool DropMessages(HWND hwnd, bool focused);

// Returns once the user has acted on hwnd; the message that ends the wait, and every one
// taken meanwhile, is discarded. Uses no processor while nothing happens.
void ModalPause(HWND hwnd);
