// A program with a main window (480 x 256, the "MainMenu" menu) and its own message loop
// on the headless desktop; tests hand it work to do inside a handler, as the game would,
// and act as the user while the boxes it opens are up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/desktop.h"
#include "platform/platform.h"

struct DialogEvent {
  HWND dialog;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class BoxTest : public ::testing::Test {
 public:
  BoxTest();
  ~BoxTest() override;

  // Runs job inside a handler of the main window, until the program waits for input
  // (typically inside the modal loop of a box the job opened).
  void Run(std::function<void(HWND)> job);
  // Opens a template with the recording procedure; the box stays up, *result gets its end.
  void Open(const char* name, int* result);
  bool done() const { return jobDone_; }

  HWND Box() { return GetActiveWindow(); }
  // Letters, digits, spaces and the characters of paths (/ . -).
  // A control's rectangle in its box's client pixels.
  RECT ControlRect(HWND dialog, int id);
  void ClickControl(HWND dialog, int id);
  void Type(const std::string& text);
  std::vector<WPARAM> Commands(HWND dialog);
  int Count(HWND dialog, UINT msg);

  HeadlessDesktop desk;
  HWND main = nullptr;
  std::vector<UINT> mainMessages;
  std::vector<std::pair<WPARAM, LPARAM>> mainCommands;  // WM_COMMAND of the main window

  // The recording procedure: every message is logged; onMessage may answer first.
  static std::vector<DialogEvent> events;
  static std::function<std::optional<int>(HWND, UINT, WPARAM, LPARAM)> onMessage;
  static int Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  bool jobDone_ = true;
};
