// Game > "History…": the games of the history in a list, the newest first; the chosen one
// opens in the replay viewer.
#pragma once

#include <string>

#include "history/history.h"
#include "platform/types.h"

void ShowHistoryList(HWND hwnd);

// One game's line in the list: when, the sides, and how it ended.
std::string HistoryListLine(const HISTORY_GAME& game);
