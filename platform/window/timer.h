// Time: window timers, the millisecond tick count, and the two waits that let the window
// system go on while the program is busy inside a handler.
#pragma once

#include "platform/types.h"

// Starts (or restarts) timer id of hwnd: a WM_TIMER every ms milliseconds, made when the
// queue is otherwise empty and never more than one pending per timer. Returns the id
// (a new one when hwnd is null), 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Milliseconds since the desktop started; wraps after 49 days.
DWORD GetTickCount();

// Moves the window system's pending events into the queue, shows what was drawn, and
// gives the processor away for a moment. Handles none of the program's messages.
void Yield();

// Waits at least ms milliseconds, sleeping; the window system's events queue up meanwhile
// and none of the program's messages is handled. What was drawn is shown first.
void PAUSE(DWORD ms);
