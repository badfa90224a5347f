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
// Handles what is queued for hwnd at the end of a computer turn: 1 when a New Game
// replaced the game, or Exit or a close request ends the program. Sound FX, Music and the
// Rules are carried out; every other command queued meanwhile is dropped.
int CheckCancel(HWND hwnd);
// Counts the games New Game has set up (the New Game box opens for each), so that
// CheckCancel tells a New Game from one answered with Cancel.
extern unsigned gamesSetUp;
// After an undo or a load: "Move for me" is offered while the person to move has dice left
// and no stone lifted.
void OfferMoveForMe();

// Sends WM_MOUSEMOVE at the pointer's position now, so cursor and carried stone follow
// the new state.
void SyntheticMouseMove(HWND hwnd);
// The focus came back: a computer turn that arrived without it is played now.
void ResumeComputerTurn(HWND hwnd);
// After a load: a computer side to move starts its turn.
void StartComputerSideToMove(HWND hwnd);
