#include "appstate/mainwindow.h"

#include "platform/window/window.h"

void MainWindowSize(bool withMenu, int* width, int* height) {
  *width = kClientWidth + 2 * GetSystemMetrics(SM_CXBORDER);
  *height = kClientHeight + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) +
            (withMenu ? GetSystemMetrics(SM_CYMENU) : 0);
}

ATOM RegisterMainWindowClass(HINSTANCE hinst, WNDPROC proc, HICON icon, const char* menuName) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = hinst;
  wc.hIcon = icon;
  // Windows takes a system colour plus one as a class brush, so that colour 0 differs from a null
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszMenuName = menuName;
  wc.lpszClassName = kMainWindowClass;
  return RegisterClass(&wc);
}

// Its frame can be dragged and it can be maximised: the board then takes the whole factor
// that fits (the layer's scale), its 480 x 256 pixels unchanged.
HWND CreateMainWindow(HINSTANCE hinst, HMENU menu, const char* title) {
  int width = 0, height = 0;
  MainWindowSize(menu != nullptr, &width, &height);
  return CreateWindow(kMainWindowClass, title,
                      WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0, width, height,
                      nullptr, menu, hinst, nullptr);
}
