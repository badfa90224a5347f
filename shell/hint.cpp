#include "shell/hint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "game/board.h"
#include "game/turns.h"
#include "paint/paint.h"
#include "platform/platform.h"
#include "shell/game.h"
#include "shell/hintjob.h"
#include "shell/marks.h"
#include "shell/turn.h"

namespace {

// How often the window looks for the search's result.
constexpr UINT kHintPollMs = 10;

ExpertJob job;
bool pending = false;
bool shown = false;
// The position the hint is for, as Settled gives it.
GAME_DATA position{};
AI_MOVE move{};
std::string line;

// The position without what only a hand changes: the carried stone put back, no move
// list, no marks of the last move.
GAME_DATA Settled(const MATCH& m) {
  MATCH copy = m;
  ReturnStone(copy);
  GAME_DATA g = copy.save;
  g.HoldX = g.HoldY = g.LastX = g.LastY = -1;
  std::memset(g.Moves, 0, sizeof g.Moves);
  g.moveCount = 0;
  return g;
}

bool SamePosition() {
  const GAME_DATA now = Settled(windowMatch);
  return std::memcmp(&now, &position, sizeof now) == 0;
}

// Takes the hint away: its line goes, the marks follow at the next UpdateMarks.
void Forget(HWND hwnd) {
  job.Drop();
  KillTimer(hwnd, kHintTimer);
  const bool ours = !line.empty() && line == StatusLine();
  pending = shown = false;
  line.clear();
  if (ours) PaintStatusLine(hwnd, nullptr);
}

// A name emptied in the New Game box stays empty for the game: the hint is then for "you".
const char* NameToMove() { return save.names[save.player][0] != '\0' ? save.names[save.player] : nullptr; }

int16_t Lane(int16_t col, int16_t row) { return row == 0 || row == kRows - 1 ? int16_t{0} : col; }

}  // namespace

uint32_t HintSeed(const GAME_DATA& g) {
  // FNV-1a over what decides the games played on.
  uint32_t h = 2166136261u;
  auto mix = [&h](const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
  };
  mix(g.squares, sizeof g.squares);
  mix(g.score, sizeof g.score);
  mix(g.Dice, sizeof g.Dice);
  mix(&g.player, sizeof g.player);
  mix(&g.turn, sizeof g.turn);
  return h;
}

bool HintOffered() {
  const int16_t p = save.player;
  return save.ptype[p] == PTYPE_HUMAN && !ComputerMoving() && !SideDrivenFromOutside(p) &&
         (save.Dice[0] != 0 || save.Dice[1] != 0) && !Carrying(save) && Winner(save) < 0;
}

void AskHint(HWND hwnd) {
  if (!HintOffered()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  if ((pending || shown) && SamePosition()) return;
  Forget(hwnd);
  position = Settled(windowMatch);
  job.Start(windowMatch, EXPERT_TASK::kHint, kHintGames, kHintTurns, HintSeed(save));
  pending = true;
  char text[128];
  if (const char* name = NameToMove()) {
    std::snprintf(text, sizeof text, TR("Hint for %s: thinking\x85"), name);
  } else {
    std::snprintf(text, sizeof text, "%s", TR("Hint for you: thinking\x85"));
  }
  line = text;
  PaintStatusLine(hwnd, line.c_str());
  SetTimer(hwnd, kHintTimer, kHintPollMs, nullptr);
}

void wmHINTTIMER(HWND hwnd) {
  if (!pending || !SamePosition()) {
    Forget(hwnd);
    UpdateMarks(hwnd);
    return;
  }
  if (!job.Ready()) return;
  KillTimer(hwnd, kHintTimer);
  const EXPERT_RESULT result = job.Result();
  job.Drop();
  pending = false;
  shown = true;
  move = result.hasMove ? result.move : AI_MOVE{};
  if (!result.hasMove) move.srow = -1;
  const int percent = static_cast<int>(std::lround(result.hint.chance * 100));
  const int margin = std::max(1, static_cast<int>(std::ceil(result.hint.margin * 100)));
  char text[128];
  if (const char* name = NameToMove()) {
    std::snprintf(text, sizeof text, TR("Hint for %s: %d %% \xB1 %d %% to win"), name, percent, margin);
  } else {
    std::snprintf(text, sizeof text, TR("Hint for you: %d %% \xB1 %d %% to win"), percent, margin);
  }
  line = text;
  PaintStatusLine(hwnd, line.c_str());
  UpdateMarks(hwnd);
}

void AddHintMarks(HWND hwnd, std::vector<MARKED_SQUARE>& marks) {
  if (!pending && !shown) return;
  if (!SamePosition()) {
    Forget(hwnd);
    return;
  }
  if (!shown || move.srow < 0) return;
  marks.push_back(MARKED_SQUARE{Lane(move.scol, move.srow), move.srow, MARK_FROM});
  marks.push_back(MARKED_SQUARE{Lane(move.dcol, move.drow), move.drow, MARK_TO});
}

const char* HintLine() { return pending || shown ? line.c_str() : nullptr; }

bool HintPending() { return pending; }
bool HintShown() { return shown; }

void ResetHint() {
  job.Drop();
  pending = shown = false;
  line.clear();
  move = AI_MOVE{};
}
