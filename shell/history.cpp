#include "shell/history.h"

#include <cstring>
#include <vector>

#include "appstate/globals.h"
#include "base/i18n.h"
#include "game/board.h"
#include "game/code.h"
#include "game/recordtext.h"
#include "game/replay.h"
#include "game/turns.h"
#include "game/undo.h"
#include "history/history.h"
#include "history/stats.h"
#include "ini/ini.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/game.h"
#include "shell/online.h"
#include "shell/turn.h"

namespace {

// The game being played, as its start and steps, with the position after each step.
struct Kept {
  bool on = false;  // steps are being kept (a step the rules refused stops it)
  MATCH start;
  std::vector<PLAY> plays;
  std::vector<MATCH> after;
  int movesHere = 0;  // stones moved in this window since the start, taken back or not
  std::string began;  // when, as the history keeps it
};
Kept kept;
bool historyProblemShown = false;

const MATCH& Now() { return kept.after.empty() ? kept.start : kept.after.back(); }

void Keep(const PLAY& play) {
  if (!kept.on) return;
  MATCH next = Now();
  if (!ReplayPlay(next, play)) {
    // Something the window did that the steps cannot say: this game is not kept.
    kept.on = false;
    return;
  }
  kept.plays.push_back(play);
  kept.after.push_back(next);
}

bool Rolled(const GAME_DATA& g) { return g.Dice[0] != 0 || g.Dice[1] != 0; }

// The parts of a position that moves and turns change.
bool SamePlace(const GAME_DATA& a, const GAME_DATA& b) {
  return a.player == b.player && a.turn == b.turn && a.Dice[0] == b.Dice[0] && a.Dice[1] == b.Dice[1] &&
         a.score[0] == b.score[0] && a.score[1] == b.score[1] &&
         std::memcmp(a.squares, b.squares, sizeof a.squares) == 0;
}

void Write(HWND hwnd, const MATCH& end, long score, bool quiet) {
  HISTORY_GAME g;
  g.played = kept.began;
  const GAME_DATA& s = kept.start.save;
  for (int p = 0; p < 2; ++p) {
    g.sides[p].name.assign(s.names[p], strnlen(s.names[p], sizeof s.names[p]));
    g.sides[p].type = s.ptype[p];
    g.sides[p].personality = s.personality[p];
    g.sides[p].stones = end.save.score[p];
  }
  g.winner = Winner(end.save);
  g.score = score;
  g.turns = end.save.turn;
  g.code = EncodeGameCode(kept.start, kept.plays);
  if (g.code.empty()) return;
  History history;
  std::string error;
  if (history.Open(HistoryPathBeside(SettingsFilePath()), error) && history.Add(g, error)) return;
  // Said once a run; the game goes on either way.
  if (historyProblemShown || quiet) return;
  historyProblemShown = true;
  MessageBox(hwnd, error.c_str(), TR("Game History"), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

}  // namespace

void HistoryStart(const MATCH& m) {
  kept = Kept{};
  kept.on = !Carrying(m.save);
  kept.start = m;
  kept.began = HistoryNow();
}

void ResetHistoryKeeping() {
  kept = Kept{};
  historyProblemShown = false;
}

void HistoryRoll(const MATCH& m) { Keep(PLAY{PLAY_ROLL, m.save.Dice[0], m.save.Dice[1], 0, 0}); }

void HistoryMove(const MATCH& m) {
  OnlinePutDown(m);
  const MOVE_STACK* move = UndoRecord(m, 0);
  if (move == nullptr) {
    kept.on = false;
    return;
  }
  ++kept.movesHere;
  Keep(PLAY{PLAY_MOVE, move->scol, move->srow, move->dcol, move->drow});
}

void HistoryPass(const MATCH& m) {
  // The rules pass a turn themselves after a lost roll or the last die: only a pass with
  // dice left is the side's own.
  const MATCH& now = Now();
  if (kept.on && now.save.player == m.save.player && Rolled(now.save)) Keep(PLAY{PLAY_PASS, 0, 0, 0, 0});
}

void HistoryTakeBack(const MATCH& m) {
  if (!kept.on) return;
  size_t n = kept.plays.size();
  while (n > 0 && !SamePlace(kept.after[n - 1].save, m.save)) --n;
  if (n == 0 && !SamePlace(kept.start.save, m.save)) {
    kept.on = false;
    return;
  }
  kept.plays.resize(n);
  kept.after.resize(n);
}

void HistoryWon(HWND hwnd, long score) {
  if (kept.on && kept.movesHere > 0 && Winner(Now().save) >= 0) Write(hwnd, Now(), score, false);
  kept.movesHere = 0;
}

void HistoryLeave(HWND hwnd, bool quiet) {
  if (kept.on && kept.movesHere > 0 && Winner(Now().save) < 0) Write(hwnd, Now(), 0, quiet);
  kept.movesHere = 0;
}

std::string HistoryCode() { return kept.on ? EncodeGameCode(kept.start, kept.plays) : std::string(); }

std::string HistoryRecordText() {
  if (!kept.on) return {};
  RECORD_TAGS tags;
  tags.date = kept.began.substr(0, 16);
  tags.code = HistoryCode();
  return GameRecordText(kept.start, kept.plays, tags);
}

void ExportRecord(HWND hwnd) {
  const std::string text = HistoryRecordText();
  if (text.empty()) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  static char fileName[256] = "";
  static const char filters[] = TR_NOOP("Game Records (*.txt)") "\0*.txt\0" TR_NOOP("All Files (*.*)") "\0*.*\0";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd;
  ofn.lpstrFilter = filters;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = fileName;
  ofn.nMaxFile = sizeof fileName;
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
  ofn.lpstrDefExt = "txt";
  if (GetSaveFileName(&ofn) == FALSE) return;
  if (WriteGameRecordFile(fileName, text) != 1) ErrorBox(TR("Error saving record!"));
}

void HistoryContinue(const MATCH& start, const std::vector<PLAY>& plays, size_t n) {
  HistoryStart(start);
  for (size_t i = 0; i < n && i < plays.size(); ++i) Keep(plays[i]);
}

void ShowStatistics(HWND hwnd) {
  History history;
  std::string error;
  std::vector<HISTORY_GAME> games;
  if (!history.Open(HistoryPathBeside(SettingsFilePath()), error) || !history.Games(games, error)) {
    MessageBox(hwnd, error.c_str(), TR("Statistics"), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    return;
  }
  MessageBox(hwnd, StatisticsText(HistoryStatistics(games)).c_str(), TR("Statistics"), MB_OK | MB_TASKMODAL);
}
