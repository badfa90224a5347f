// Whether the window manager on X can show a window full screen itself.
#pragma once

struct SDL_Window;

// True when a window manager that follows the desktop conventions runs on the window's
// X display; false without one (a bare X server), and off X.
bool WindowManagerRuns(SDL_Window* window);
