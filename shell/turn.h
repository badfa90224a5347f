// The computer's moves as steps of the main loop: a computer side's whole turn, and the
// one move "Move for me" makes for a person. Each step is a timer message; nothing waits
// inside a handler, so every menu command works meanwhile (or is grayed), and New Game,
// Load and Exit stop the remaining steps.
#pragma once

#include "platform/types.h"

// WM_COMPUTERTURN and WM_CYBORGTURN: the side to move, when the computer plays it, plays
// its turn. Without the focus the turn waits for it.
void wmCOMPUTERTURN(HWND hwnd, WPARAM wParam, LPARAM lParam);
// "Move for me": the computer plays one move of the person to move.
void StartMoveForMe(HWND hwnd);
// The steps' timer message.
void wmTURNTIMER(HWND hwnd);
// The window is enabled again after a box: a step held meanwhile goes on.
void ComputerTurnEnabled(HWND hwnd);
// A full repaint has drawn the board without the sliding stone's picture.
void ComputerTurnRepainted();
// True while the computer is moving: the person's input waits.
bool ComputerMoving();
// A new start of the program: no turn under way, none waiting.
void ResetComputerTurn();
// The game is replaced: the remaining steps are dropped.
void StopComputerTurn(HWND hwnd);
// The focus came back: a computer turn that arrived without it is played now.
void ResumeComputerTurn(HWND hwnd);
// After a load: a side the computer plays, to move, starts its turn.
void StartComputerSideToMove(HWND hwnd);

// The id of the steps' timer on the main window.
constexpr UINT_PTR kTurnTimer = 0x5754;
