// The program's entry point and its main window.
#pragma once

#include "platform/types.h"

extern HMENU hMainMenu;
extern int WindowWidth;
extern int WindowHeight;

int WINMAIN(HINSTANCE hInst, HINSTANCE hPrevInst, const char* cmdLine, int nShow);
LRESULT MAINWINPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Shows the window's game to the drawing code, gives the shows and the settings their
// window side (sounds, the menu), and joins the sound layer to the message queue.
void InstallProgramServices();
