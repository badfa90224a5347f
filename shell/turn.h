// The computer's moves as steps of the main loop: a computer side's whole turn, and the
// one move "Move for me" makes for a person. Each step is a timer message; nothing waits
// inside a handler, so every menu command works meanwhile (or is grayed), and New Game,
// Load and Exit stop the remaining steps.
#pragma once

#include <cstdint>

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

// A side played from outside the window (a remote player): its turns are not played
// here; its rolls and moves arrive as messages to the main window, and its moves animate
// as the computer's do.
void DriveSideFromOutside(int16_t side, bool outside);
bool SideDrivenFromOutside(int16_t side);
// WM_SIDEROLL: wParam holds the dice, first | second << 8. WM_SIDEMOVE: wParam holds the
// move, lane | row << 4 | lane << 8 | row << 12 (from, then to). Each is taken only for a
// side driven from outside, when it is to move and may play it: 1 when taken, 0 refused.
constexpr UINT WM_SIDEROLL = 0x0400 + 3;
constexpr UINT WM_SIDEMOVE = 0x0400 + 4;
constexpr WPARAM SideRoll(int d0, int d1) { return static_cast<WPARAM>(d0 | d1 << 8); }
constexpr WPARAM SideMove(int scol, int srow, int dcol, int drow) {
  return static_cast<WPARAM>(scol | srow << 4 | dcol << 8 | drow << 12);
}
LRESULT wmSIDEROLL(HWND hwnd, WPARAM wParam);
LRESULT wmSIDEMOVE(HWND hwnd, WPARAM wParam);

// The id of the steps' timer on the main window.
constexpr UINT_PTR kTurnTimer = 0x5754;
