// A desktop in memory for tests: windows are framebuffers, input is scripted, time is
// virtual (sleeping costs nothing), and beeps and media commands are recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

class HeadlessBackend : public Backend {
 public:
  struct Native {
    bool shown = false;
    bool minimized = false;
    int x = 0, y = 0;  // device position of the content
    int width = 0, height = 0;
    std::string title;
    int presents = 0;
    std::vector<uint32_t> shownPixels;  // what the last presents showed, framebuffer-sized
    int raised = 0;
    // Full screen: the native window is the display; the content lies at the offset.
    bool fullScreen = false;
    int offsetX = 0, offsetY = 0;
    int windowedX = 0, windowedY = 0;
    HWND owner = nullptr;  // the window a box belongs to
    // What the window manager's frame offers (a drag, the minimise and maximise buttons),
    // and a maximised window's size and place to restore.
    bool resizable = false, minimizeBox = false, maximizeBox = false;
    bool maximized = false;
    int restoreX = 0, restoreY = 0, restoreWidth = 0, restoreHeight = 0;
    std::vector<uint32_t> icon;  // 0xAARRGGBB, iconSide x iconSide
    int iconSide = 0;
  };

  // Another copy of the program that runs already, with the windows it would report.
  struct FirstCopy {
    std::string className, title;
    int raised = 0;
  };

  bool CreateNativeWindow(HWND w, int scale) override;
  void DestroyNativeWindow(HWND w) override;
  void ShowNativeWindow(HWND w, bool show, bool activate) override;
  void MinimizeNativeWindow(HWND w, bool minimize) override;
  void MoveNativeWindow(HWND w, int x, int y) override;
  void ResizeNativeWindow(HWND w, int scale) override;
  void SetNativeFullScreen(HWND w, bool on, int scale) override;
  void SetNativeTitle(HWND w) override;
  void SetNativeIcon(HWND w, const uint32_t* argb, int width, int height) override;
  void RaiseNativeWindow(HWND w) override;
  void LiftNativeWindow(HWND w) override;
  void Present(HWND w, const RECT& rect, int scale) override;
  bool PollEvent(BackendEvent* event) override;
  void WaitEvent(std::optional<uint32_t> timeoutMs) override;
  void Sleep(uint32_t ms) override;
  void Polled() override;
  uint32_t Ticks() override { return tickBase + static_cast<uint32_t>(now); }
  void DisplaySize(int* width, int* height) override;
  std::vector<RECT> Screens() override;
  int DisplayBitsPerPixel() override { return bitsPerPixel; }
  bool PointerPosition(HWND w, int* x, int* y) override;
  void ShowCursorImage(const CursorImage* image) override;
  void Beep(UINT type) override { beeps.push_back(type); }
  bool TypesText() override { return typesText; }
  bool ClaimInstance(const char* program) override;
  bool AskFirstCopy(const char* className, const char* title, bool raise) override;

  // Events for the next look at the queue, or at a virtual time.
  void Push(const BackendEvent& e) { pending.push_back(e); }
  void Schedule(uint64_t at, const BackendEvent& e) { scheduled.emplace(at, e); }
  const Native* NativeOf(HWND w) const;
  // The window manager's frame, as a user works it: false when the frame does not offer it.
  bool DragFrame(HWND w, int width, int height);
  bool Maximize(HWND w);
  bool Restore(HWND w);
  std::optional<uint64_t> NextScheduled() const {
    if (scheduled.empty()) return std::nullopt;
    return scheduled.begin()->first;
  }

  // Virtual milliseconds since the desktop started; Ticks adds tickBase.
  uint64_t now = 0;
  uint32_t tickBase = 0;
  int displayWidth = 1280, displayHeight = 1024, bitsPerPixel = 24;
  // Each screen's free part in device pixels; empty: one screen of the display's size.
  std::vector<RECT> screens;
  int pointerX = 0, pointerY = 0;  // device pixels on the screen
  std::vector<HWND> raiseOrder;    // every native raise, in order
  std::vector<HWND> stacking;      // the native windows, bottom first, as raises and lifts left them
  std::vector<UINT> beeps;
  // Like a real keyboard, keys type their letters as Text events (HeadlessDesktop::type
  // then sends both); false: the layer makes them from the keys.
  bool typesText = false;
  std::vector<std::string> mediaCommands;  // kept by the media layer
  std::vector<FirstCopy> firstCopy;        // empty: this is the first copy
  std::vector<uint8_t> cursorPixels;       // the shown cursor, empty when hidden
  int cursorWidth = 0, cursorHeight = 0, cursorHotX = 0, cursorHotY = 0;
  int cursorChanges = 0;

  // How far time may run: while the program is idle, up to target when idleAdvances,
  // else not at all; while it sleeps, up to target. At the limit park() hands control
  // to the test (idle says which), and returns when the program may go on.
  uint64_t target = 0;
  bool idleAdvances = false;
  std::function<void(bool idle)> park;

 private:
  void Deliver();
  void UpdateOffset(HWND w, Native& n);
  void Advance(uint64_t to);
  std::deque<BackendEvent> pending;
  std::multimap<uint64_t, BackendEvent> scheduled;
  std::map<HWND, Native> natives;
  bool polledSinceWait = false;
};
