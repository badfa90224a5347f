// A services table that writes down every call, for tests of the game's course.
#pragma once

#include <string>
#include <vector>

#include "game/services.h"

// Calls that act are added to calls as text, in order, so a test can compare a whole course at
// once. The window and instance handles are left out of the text. BoardID and MusicOn just answer
// and leave no entry.
class RecordingServices : public SilentServices {
 public:
  void PlaySound(HWND, int16_t fx) override { Log("sound " + std::to_string(fx)); }
  void PlayMusic(HWND, int16_t id) override { Log("music " + std::to_string(id)); }
  void CloseMusic() override { Log("music off"); }
  void PaintDice(HWND, int16_t shake) override { Log("dice " + std::to_string(shake)); }
  void PaintGameOver1(HWND, int16_t w) override { Log("gameover1 " + std::to_string(w)); }
  void PaintGameOver2(HWND, int16_t w) override { Log("gameover2 " + std::to_string(w)); }
  void PauseBox(HWND, HINSTANCE, const char* text, int16_t period) override {
    Log("pausebox " + std::string(text) + " " + std::to_string(period));
  }
  // The callback runs after the entry is written and before the call returns, so it can set what a
  // player would choose in the box.
  void DoNewGameDialog(HWND, HINSTANCE) override {
    Log("newgame box");
    if (onNewGameBox) onNewGameBox();
  }
  void SaveScores() override { Log("save scores"); }
  // Neither text nor caption may be null, since both are joined into a string.
  int MessageBox(HWND, const char* text, const char* caption, unsigned style) override {
    Log("box " + std::string(caption) + ": " + text + " " + std::to_string(style));
    return answer;
  }
  void PostMessage(HWND, unsigned msg, uintptr_t w, intptr_t l) override {
    Log("post " + std::to_string(msg) + " " + std::to_string(w) + " " + std::to_string(l));
  }
  void InvalidateRect(HWND) override { Log("repaint"); }
  int16_t BoardID() override { return board; }
  bool MusicOn() override { return music; }

  void Log(std::string entry) { calls.push_back(std::move(entry)); }
  // Needs the full text of an entry and tells nothing of its place or how often it occurs.
  bool Called(const std::string& entry) const {
    for (const std::string& c : calls) {
      if (c == entry) return true;
    }
    return false;
  }

  std::vector<std::string> calls;
  int answer = svc::IDOK;
  int16_t board = 1;
  bool music = false;
  // A plain function pointer, so a lambda given here cannot capture.
  void (*onNewGameBox)() = nullptr;
};
