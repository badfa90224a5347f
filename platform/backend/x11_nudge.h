// Wakes another program's windows on the same X display, so that a copy of ours waiting
// for events (and using no processor) notices a request on its socket at once.
#pragma once

struct SDL_Window;

// Gives an SDL window on X the class className; nothing elsewhere.
void SetWindowClass(SDL_Window* window, const char* className);

// Sends a harmless exposure to every window whose class is className; false without X.
bool NudgeWindowsOfClass(const char* className);
