// The main window's class, title and size: a client area of exactly 480 x 256 pixels under
// the caption (and the menu bar, when it has one). The program, the drawing tests and the
// measurement programs all make their main window here.
#pragma once

#include "platform/types.h"

constexpr const char* kMainWindowClass = "WoppleClass";
constexpr const char* kMainWindowTitle = "Wopple?";
constexpr int kClientWidth = 480;
constexpr int kClientHeight = 256;

// The outer width and height of the main window.
void MainWindowSize(bool withMenu, int* width, int* height);
// Registers the main window's class for proc; icon and menuName may be null. 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE hinst, WNDPROC proc, HICON icon = nullptr, const char* menuName = nullptr);
// The main window at (0, 0), not shown yet; null on failure.
HWND CreateMainWindow(HINSTANCE hinst, HMENU menu = nullptr, const char* title = kMainWindowTitle);
