// The undo stack: the last six moves played, newest first.
#pragma once

#include "game/match.h"

void PushMove(MATCH& m, const MOVE_STACK& newMove);
void PopMove(MATCH& m);
void ClearMoves(MATCH& m);
// The record `depth` moves back (0: the newest); null past the oldest.
const MOVE_STACK* UndoRecord(const MATCH& m, int16_t depth);
