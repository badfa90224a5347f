// The person's mouse and keys.
#pragma once

#include "base/ids.h"
#include "platform/types.h"

void wmMOUSEMOVE(HWND hwnd, WPARAM keys, LPARAM lParam);
void wmLBUTTON(HWND hwnd, WPARAM keys, LPARAM lParam);
void wmRBUTTON(HWND hwnd, WPARAM keys, LPARAM lParam);
void wmKEYDOWN(HWND hwnd, WPARAM key, LPARAM lParam);
void CancelMove(HWND hwnd);
// "Move for me" is offered whenever a person is to move, has a die left and carries no
// stone, and the computer is not moving.
void OfferMoveForMe();

// Sends WM_MOUSEMOVE at the pointer's position now, so cursor and carried stone follow
// the new state.
void SyntheticMouseMove(HWND hwnd);
