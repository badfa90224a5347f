// Everything the rules and the computer player need from the rest of the program.
// The program fills this table in at start-up; the game calls nothing else.
#pragma once

#include <cstdint>

#include "base/ids.h"
#include "base/scores.h"
#include "base/scratch.h"
#include "game/record.h"

// The classic values of the few window-system constants the game passes on; kept in a
// namespace of their own so the platform layer's names never clash with them.
namespace svc {
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
}  // namespace svc

class GameServices {
 public:
  virtual ~GameServices() = default;

  virtual void PlaySound(HWND hwnd, int16_t fx) = 0;
  virtual void PlayMusic(HWND hwnd, int16_t board) = 0;
  virtual void CloseMusic() = 0;
  virtual void PaintDice(HWND hwnd, int16_t shake) = 0;
  virtual void PaintGameOver1(HWND hwnd, int16_t winner) = 0;
  virtual void PaintGameOver2(HWND hwnd, int16_t winner) = 0;
  virtual void PaintSquare(HWND hwnd, int16_t col, int16_t row) = 0;
  virtual void PaintMove(HWND hwnd, int16_t player, int16_t x, int16_t y) = 0;
  virtual void UnPaintMove(HWND hwnd, int16_t x, int16_t y) = 0;
  virtual void Pause(uint32_t ms) = 0;
  virtual void PauseBox(HWND hwnd, HINSTANCE hinst, const char* text, int16_t period) = 0;
  virtual void DoNewGameDialog(HWND hwnd, HINSTANCE hinst) = 0;
  virtual void ErrorBox(const char* text) = 0;
  virtual void SaveScores() = 0;
  virtual int MessageBox(HWND hwnd, const char* text, const char* caption, unsigned style) = 0;
  // Queues a message; it is handled after the current handler has returned.
  virtual void PostMessage(HWND hwnd, unsigned msg, uintptr_t wParam, intptr_t lParam) = 0;
  // The whole window is drawn again from the record later, without erasing.
  virtual void InvalidateRect(HWND hwnd) = 0;
  // Enables or greys "&Undo Move".
  virtual void SetUndoItem(bool enabled) = 0;
  // False when PaintMove, UnPaintMove and Pause show nothing: a computer move then skips
  // the steps of its carried stone.
  virtual bool ShowsMoves() { return true; }
  // False when nobody can take a move back (the command line's games): the computer's
  // moves then skip the undo list.
  virtual bool KeepsUndo() { return true; }

  // Values the game reads from the rest of the program.
  virtual HINSTANCE Instance() = 0;
  virtual int16_t BoardID() = 0;
  virtual bool MusicOn() = 0;
  virtual HIGH_SCORES* HighScores() = 0;  // three rows, best first
};

// Does nothing and answers OK; used by the command-line tool. Keeps its own high-score
// table and an undo-available flag.
class SilentServices : public GameServices {
 public:
  void PlaySound(HWND, int16_t) override {}
  void PlayMusic(HWND, int16_t) override {}
  void CloseMusic() override {}
  void PaintDice(HWND, int16_t) override {}
  void PaintGameOver1(HWND, int16_t) override {}
  void PaintGameOver2(HWND, int16_t) override {}
  void PaintSquare(HWND, int16_t, int16_t) override {}
  void PaintMove(HWND, int16_t, int16_t, int16_t) override {}
  void UnPaintMove(HWND, int16_t, int16_t) override {}
  void Pause(uint32_t) override {}
  void PauseBox(HWND, HINSTANCE, const char*, int16_t) override {}
  void DoNewGameDialog(HWND, HINSTANCE) override {}
  void ErrorBox(const char*) override {}
  void SaveScores() override {}
  int MessageBox(HWND, const char*, const char*, unsigned) override { return svc::IDOK; }
  void PostMessage(HWND, unsigned, uintptr_t, intptr_t) override {}
  void InvalidateRect(HWND) override {}
  void SetUndoItem(bool enabled) override { undoAvailable = enabled; }
  HINSTANCE Instance() override { return nullptr; }
  int16_t BoardID() override { return 0; }
  bool MusicOn() override { return false; }
  HIGH_SCORES* HighScores() override { return scores; }

  bool undoAvailable = false;
  HIGH_SCORES scores[3] = {};
};

// The table in use; a SilentServices until the program installs its own.
GameServices& Services();
void SetServices(GameServices* services);
