// Windows whose procedure records every message and lets a test add behaviour.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/headless/desktop.h"
#include "platform/platform.h"

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  int depth;  // how many handlers were running when it arrived
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // A captioned top-level window with a 480 x 256 client area, shown unless told otherwise.
  HWND Make(const char* title, HWND owner = nullptr, bool show = true, HMENU menu = nullptr);
  // The messages of one window, in order, leaving out the given kinds.
  std::vector<UINT> Messages(HWND w, std::vector<UINT> skip = {WM_MOUSEMOVE, WM_PAINT, WM_ERASEBKGND});
  int Count(HWND w, UINT msg);

  HeadlessDesktop desk;
  static std::vector<Seen> seen;
  // Runs before the default handling; a value returned ends the handling.
  static std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> onMessage;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static int depth;
};
