// The person's mouse and keys, and the computer's turns.
#pragma once

#include "base/ids.h"
#include "platform/types.h"

void wmMOUSEMOVE(HWND hwnd, WPARAM keys, LPARAM lParam);
void wmLBUTTON(HWND hwnd, WPARAM keys, LPARAM lParam);
void wmRBUTTON(HWND hwnd, WPARAM keys, LPARAM lParam);
void wmKEYDOWN(HWND hwnd, WPARAM key, LPARAM lParam);
void CancelMove(HWND hwnd);
void wmCOMPUTERTURN(HWND hwnd, WPARAM wParam, LPARAM lParam);
// 1 when a New Game or Exit command or a close request was found in hwnd's queue; every
// other command queued meanwhile is dropped, the rest is handled.
int CheckCancel(HWND hwnd);

// Sends WM_MOUSEMOVE at the pointer's position now, so cursor and carried stone follow
// the new state.
void SyntheticMouseMove(HWND hwnd);
// The focus came back: a computer turn that arrived without it is played now.
void ResumeComputerTurn(HWND hwnd);
// After an undo or a load: a computer side left to move starts its turn.
void StartComputerSideToMove(HWND hwnd);
