// The program's boxes: the error box, the timed information box, About, Credits, New Game
// and High Scores.
#pragma once

#include "platform/types.h"

// Player-type names by PLAYER_TYPES; the New Game box offers the first two.
extern const char* const PlayerTypes[3];

// Ours: the New Game box's third entry, after the classic two: the computer played by the
// Expert. A side given to it keeps it for every game of the tournament.
extern const char* const kExpertEntry;
// The Expert for the sides chosen for it in the New Game box (or found so in a loaded
// game), after a game's personalities were drawn.
void KeepChosenExpert();
// A loaded game: the sides the computer plays with the Expert keep it.
void ChooseExpertFromRecord();

void ErrorBox(const char* error_message);
// Shows message for about period tenths of a second; message may be tmpStr itself.
void PauseBox(HWND hwnd, HINSTANCE hinst, const char* message, DWORD period);
void DoAboutDialog(HWND hwnd, HINSTANCE hinst);
void DoCreditsDialog(HWND hwnd, HINSTANCE hinst);
void DoNewGameDialog(HWND hwnd, HINSTANCE hinst);
void DoScoreDialog(HWND hwnd, HINSTANCE hinst);

int PAUSEDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
int ABOUTDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
int CREDITSDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
int NEWGAMEDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
int SCOREDIALOGPROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
