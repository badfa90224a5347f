/*
 * Carries a game from the first roll to the final score by changing the shared save record and
 * asking Services() for sound, painting and messages. RollAndCheck rolls for save.player and
 * either leaves the dice to be played or passes the turn on through NextTurn, which posts a
 * message when the next side is a computer or cyborg. EndGame scores the win with CheckScore, then
 * either starts the next tournament game with InitGame or posts the command for a new game.
 * save.turn grows through all of this and divides the score at the end.
 */
#include "game/turns.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/services.h"
#include "game/undo.h"

// Kept apart from the save record; InitGame sets both sides back to zero for each game.
int16_t doubles[2];

namespace {

int16_t Other(int16_t player) { return player == 0 ? 1 : 0; }

// Counters stop at the largest 16-bit value: a wrapped one would be negative, and a game
// saved with it would not load again.
void CountUp(int16_t& counter) {
  if (counter < INT16_MAX) ++counter;
}

}  // namespace

// Rolls until the dice are acceptable for the side to move and returns 1 for a double. A side that
// is not PTYPE_COMPUTER gets two doubles (0 to 1 to 2); the third sets its count to -3 and is
// rolled again. A computer gets one, and its second sets -4. While the count is negative no double
// is let through.
int16_t RollDice(HWND hwnd) {
  const int16_t p = save.player;
  bool refusedWhileNegative = false;
  for (;;) {
    save.Dice[0] = static_cast<int16_t>(Random(6) + 1);
    save.Dice[1] = static_cast<int16_t>(Random(6) + 1);
    if (save.Dice[0] != save.Dice[1]) break;
    if (doubles[p] < 0) {
      refusedWhileNegative = true;
      continue;
    }
    if (save.ptype[p] == PTYPE_COMPUTER) {
      if (doubles[p] > 0) {
        doubles[p] = -4;
        continue;
      }
    } else if (doubles[p] > 1) {
      doubles[p] = -3;
      continue;
    }
    break;
  }
  // Climbs by one per call, however many doubles that call refused, so -3 needs three such calls
  // to reach 0. Dice that differ at once leave it unchanged. The dice differ whenever this runs,
  // so the increment for an accepted double below cannot also apply.
  if (refusedWhileNegative) ++doubles[p];

  Services().PlaySound(hwnd, FX_DICEROLL);
  Services().PaintDice(hwnd, 1);
  if (save.Dice[0] == save.Dice[1]) {
    ++doubles[p];
    return 1;
  }
  return 0;
}

// Returns 1 when the side may play its dice and 0 when the turn has already passed. A double
// forfeits the turn even if CanMove finds a move.
int16_t RollAndCheck(HWND hwnd) {
  const int16_t isDouble = RollDice(hwnd);
  const int16_t canMove = CanMove(save.player);
  if (isDouble == 1 || canMove == 0) {
    Services().PlaySound(hwnd, FX_DICECLAY);
    std::snprintf(tmpStr, sizeof tmpStr, "%s is unable to move!", save.names[save.player]);
    Services().PauseBox(hwnd, Services().Instance(), tmpStr, 12);
    NextTurn(hwnd);
    return 0;
  }
  return 1;
}

void NextTurn(HWND hwnd) {
  // A stone still in hand (a roll lost while it was carried) goes back where it came from
  // rather than vanishing with the turn.
  if (save.HoldX >= 0 && save.HoldY >= 0) {
    // Needs the old hold position and the old player, so it comes before both are overwritten
    // below.
    PutStone(save.HoldX, save.HoldY, save.player, 0);
    Services().InvalidateRect(hwnd);
  }
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  save.Dice[0] = save.Dice[1] = 0;
  ResetMoveList();
  CountUp(save.turn);
  save.player = Other(save.player);
  // The new side's turn is posted rather than played here, so this function does not recurse
  // through a whole game between two computers.
  switch (save.ptype[save.player]) {
    case PTYPE_HUMAN:
      if (Random(100) >= 95) Services().PlaySound(hwnd, FX_GIVEDICE);
      break;
    case PTYPE_COMPUTER: Services().PostMessage(hwnd, WM_COMPUTERTURN, 0, 0); break;
    case PTYPE_CYBORG: Services().PostMessage(hwnd, WM_CYBORGTURN, 0, 0); break;
    default: break;
  }
}

void InitGame(HWND hwnd, int16_t tourney) {
  // With 1 the match itself starts over: game counts, player types and the tournament flag. With 0
  // these stay, which lets a tournament carry its standings into the next game.
  if (tourney == 1) {
    save.tournament = 0;
    // Only the text, the end-of-file mark and its terminator: the last six bytes stay.
    std::snprintf(save.header, 24, "%s%c", kSaveHeader, 0x1A);
    for (int16_t p = 0; p < 2; ++p) {
      save.games[p] = 0;
      save.ptype[p] = PTYPE_HUMAN;
      if (save.names[p][0] == '\0') std::snprintf(save.names[p], sizeof save.names[p], "Player #%d", p + 1);
    }
    save.ptype[1] = PTYPE_COMPUTER;
  }
  save.turn = 0;
  save.player = 0;
  for (int p = 0; p < 2; ++p) {
    doubles[p] = 0;
    save.score[p] = 0;
    save.personality[p] = static_cast<PERSONALITIES>(Random(3));
  }
  save.HoldX = save.HoldY = save.LastX = save.LastY = -1;
  save.Dice[0] = save.Dice[1] = 0;
  ResetMoveList();
  std::memset(save.squares, 0, sizeof save.squares);
  save.squares[0][0].stones[0] = kStonesPerSide;
  save.squares[0][14].stones[1] = kStonesPerSide;
  // A record left from the previous game would make PopMove shift stones on the new board.
  ClearMoves();
  Services().InvalidateRect(hwnd);
}

void NewGame(HWND hwnd, HINSTANCE hinst, int16_t warning) {
  if (warning == 1 && Services().MessageBox(hwnd, "Current game will be lost.  Proceed?", "Start New Game",
                                            svc::MB_OKCANCEL | svc::MB_ICONQUESTION | svc::MB_TASKMODAL) != svc::IDOK) {
    return;
  }
  InitGame(hwnd, 1);
  Services().DoNewGameDialog(hwnd, hinst);
  if (Services().MusicOn()) Services().PlayMusic(hwnd, Services().BoardID());
  // InitGame gives player 0 the first turn without notifying anyone, so a computer there has to be
  // started here.
  if (save.ptype[0] == PTYPE_COMPUTER) Services().PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
}

void EndGame(HWND hwnd, int16_t player) {
  // Must precede CheckScore, which divides by save.turn: a game won before any NextTurn would
  // still have 0 here.
  CountUp(save.turn);
  CountUp(save.games[player]);
  const int32_t value = CheckScore(player);
  Services().CloseMusic();
  if (save.ptype[player] == PTYPE_HUMAN) {
    Services().PlaySound(hwnd, FX_WIN);
    const int16_t board = Services().BoardID();
    if (board == 3 || board == 5) Services().PaintGameOver2(hwnd, player);
    else Services().PaintGameOver1(hwnd, player);
  } else {
    Services().PlaySound(hwnd, FX_BOO);
  }
  std::snprintf(tmpStr, sizeof tmpStr, "%s wins the game!\nScore: %ld", save.names[player], static_cast<long>(value));
  Services().MessageBox(hwnd, tmpStr, "Game Over", svc::MB_ICONWARNING | svc::MB_TASKMODAL);

  // A single game is over at once; a tournament goes on until CheckTourney names a winner.
  bool over = true;
  if (save.tournament == 1) {
    const int16_t w = CheckTourney();
    if (w >= 0) {
      Services().PlaySound(hwnd, FX_WIN);
      std::snprintf(tmpStr, sizeof tmpStr, "%s wins the tournament!", save.names[w]);
      Services().MessageBox(hwnd, tmpStr, "End Tournament", svc::MB_ICONWARNING | svc::MB_TASKMODAL);
    } else {
      over = false;
    }
  }
  if (over) {
    Services().PostMessage(hwnd, svc::WM_COMMAND, IDM_NEWGAME, 1);
  } else {
    InitGame(hwnd, 0);
    if (save.ptype[0] == PTYPE_COMPUTER) Services().PostMessage(hwnd, WM_COMPUTERTURN, 0, 0);
  }
}

int16_t CheckTourney() {
  // Equal counts make player 1 the leader, harmlessly, since the lead of two required below then
  // fails.
  const int16_t leader = save.games[0] > save.games[1] ? 0 : 1;
  const int max = save.games[leader];
  const int min = save.games[Other(leader)];
  // At least four games and a lead of two: 3-1 wins, while 2-0 is too short and 3-2 too close.
  if (save.tournament == 1 && max + min >= 4 && max - min >= 2) return leader;
  return -1;
}

int32_t CheckScore(int16_t player) {
  const int32_t left = kStonesPerSide - save.score[Other(player)];
  // The inner division drops its remainder first: 30 turns with 5 stones left give 66 * 5 * 2000 =
  // 660000. Beyond 2000 turns the result is 0.
  const int32_t value = 2000 * ((2000 / static_cast<int32_t>(save.turn)) * left);
  HIGH_SCORES* table = Services().HighScores();
  for (int i = 0; i < 3; ++i) {
    // An equal score counts, so the newer result is placed above the older one.
    if (table[i].score <= value) {
      // The rows from here on move down one; the last drops off.
      for (int j = 2; j > i; --j) table[j] = table[j - 1];
      table[i].score = value;
      std::memcpy(table[i].name, save.names[player], sizeof table[i].name);
      table[i].name[sizeof table[i].name - 1] = '\0';
      Services().SaveScores();
      break;
    }
  }
  return value;
}
