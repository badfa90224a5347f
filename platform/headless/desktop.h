// A test's desktop: the layer on the headless backend, with a user to act on it.
//
// Window procedures can be driven directly (create windows, act, run until idle), or a
// whole program can be started: it then runs on a thread of its own, but only ever while
// the test waits, so the program and the test never run at the same time. Every action
// lets the program run until it waits for input again; advance() lets virtual time pass.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/types.h"

class HeadlessDesktop {
 public:
  // scale 0 lets the layer choose from the display size, as on a real screen.
  explicit HeadlessDesktop(int displayWidth = 1280, int displayHeight = 1024, int scale = 0);
  ~HeadlessDesktop();
  HeadlessDesktop(const HeadlessDesktop&) = delete;
  HeadlessDesktop& operator=(const HeadlessDesktop&) = delete;

  HeadlessBackend& backend() { return backend_; }
  HINSTANCE instance();

  // Runs program(hInstance, hPrevInstance) until it waits for input.
  void start(std::function<int(HINSTANCE, HINSTANCE)> program);
  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }
  // True when the last run ended with the program idle, false when it was still busy
  // (sleeping or polling) when its time ran out.
  bool idle() const { return idle_; }

  // Lets the program handle what is queued, with no time passing while it is idle.
  void runUntilIdle();
  // Lets ms virtual milliseconds pass: timers fire, pauses end.
  void advance(uint32_t ms);
  uint32_t now() const { return static_cast<uint32_t>(backend_.now); }

  // The user, in client coordinates of w; each then runs until idle.
  void moveTo(HWND w, int x, int y);
  void click(HWND w, int x, int y, int button = 1);
  void press(UINT vk);
  // Letters, digits and spaces, with the shift key for capitals; each key's letter also as
  // text when the backend's keyboard types text.
  void type(const char* text);
  // Text that arrives without keys of its own (an input method, a letter the layout lacks),
  // in UTF-8.
  void typeText(const std::string& utf8);
  void keyDown(UINT vk);
  void keyUp(UINT vk);
  void setAppFocus(bool focused);
  void closeBox(HWND w);  // the window manager's close button
  // The window manager's frame: dragged to a size (device pixels of the content), the
  // maximise button and the restore; each false when the frame does not offer it.
  bool dragFrame(HWND w, int width, int height);
  bool maximize(HWND w);
  bool restore(HWND w);
  // Turns the wheel by notches (away from the user positive) with the pointer at (x, y) of w.
  void wheel(HWND w, int x, int y, int notches);
  // A click at a virtual time from now, for input that arrives while the program is busy.
  void clickAt(uint32_t delay, HWND w, int x, int y, int button = 1);
  void pressAt(uint32_t delay, UINT vk);

  // Looking at the windows.
  HWND find(const char* title);
  HWND active();     // the window that has the user's attention
  HCURSOR cursor();  // the cursor the program last set
  std::vector<HWND> windows();
  std::string caption(HWND w);
  COLORREF pixel(HWND w, int x, int y);       // client pixel as drawn
  COLORREF shownPixel(HWND w, int x, int y);  // client pixel as last shown on the screen
  int presents(HWND w);
  bool shown(HWND w);
  const std::vector<UINT>& beeps() { return backend_.beeps; }

 private:
  BackendEvent MouseEvent(HWND w, int x, int y);
  void act(const BackendEvent& e);
  void resume();
  void park(bool idle);

  HeadlessBackend backend_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool programTurn_ = false;
  bool started_ = false;
  bool finished_ = false;
  bool stopping_ = false;
  bool idle_ = true;
  int exitCode_ = 0;
};
