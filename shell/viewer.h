// The replay viewer: a recorded game shown on the board step by step (a roll, a move, a
// pass), forward and back with the keys, the mouse or the Game menu's "Replay" items, or
// played at a chosen speed by a timer, with a line saying which turn it is. The game that
// was open before stays as it was, its computer's steps held, and comes back when the
// viewer closes; "Play from here" makes the shown position the window's game instead.
//
// While the viewer is open it takes the main window's input first, so that nothing but
// the viewer changes what the board shows: Left and Right step back and forward, Home
// and End go to the start and the end, Space plays or pauses, Up and Down change the
// speed, Escape closes; a left click steps forward, a right click back.
#pragma once

#include <cstddef>

#include "game/code.h"
#include "platform/types.h"

// The playing speeds, steps per second at 1x being one.
constexpr int kReplaySpeeds[] = {1, 2, 4};
// A step's time at 1x; faster speeds divide it.
constexpr UINT kReplayStepMs = 1000;
// The id of the viewer's timer on the main window.
constexpr UINT_PTR kReplayTimer = 0x5256;

// Opens the viewer on a game, at its start and paused; a viewer already open shows the
// new game instead. False when a side is played from outside the window (a network game
// cannot wait for it).
bool OpenReplay(HWND hwnd, const DECODED_GAME& game);
// The same from a game code; a code that cannot be read says why in a box ("Game Code").
bool OpenReplayCode(HWND hwnd, const char* code);
// "--replay CODE" on the command line opens the viewer on that game; false for any other
// command line (a new game follows) and for a code that cannot be read (said first).
bool OpenCommandLineGame(HWND hwnd, const char* cmdLine);

bool Replaying();
// The main window's messages while the viewer is open: true when the viewer took the
// message, with the window procedure's result in result.
bool ReplayMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Moves the viewer to step n (cut to the last step) and shows it.
void ReplayShowStep(HWND hwnd, size_t n);
size_t ReplayStep();
size_t ReplayStepCount();
bool ReplayPlaying();
int ReplaySpeed();
// The line shown under the board while the viewer is open.
const char* ReplayLine();

// "Play from here": the position shown becomes the window's game, its sides as recorded;
// the game open before is left as New Game leaves it (asked first). False when refused.
bool ReplayPlayFromHere(HWND hwnd);
// Closes the viewer: the game open before is shown again and goes on (without one, a new
// game starts).
void CloseReplay(HWND hwnd);
// A new start of the program: no viewer open.
void ResetReplay();
