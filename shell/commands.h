// The menu commands, and the Load and Save commands with their file boxes.
#pragma once

#include <cstdint>

#include "ini/ini.h"
#include "platform/types.h"

void wmCOMMAND(HWND hwnd, WPARAM id, LPARAM lParam);
int16_t SaveGame(HWND hwnd);
int16_t LoadGame(HWND hwnd);
// Whether the undo history reaches back to a move of a person: only then is "Undo Move"
// offered, and it takes back moves up to and including that one.
bool UndoReachesPerson();
// Enables or grays "Undo Move" by UndoReachesPerson.
void UpdateUndoItem();

// The path chosen last in either file box, proposed by the next; sized for the host's paths.
extern char gameFileName[kPathSize];
extern char gameFileTitle[256];
extern const char gameFilters[];
