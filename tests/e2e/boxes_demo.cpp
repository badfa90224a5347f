// A small program of ours for the end-to-end test of boxes on the real window system: a
// main window with the game's menu; F2 opens the New Game box, F3 a message box. It
// reports focus, clicks, commands and what the boxes returned on standard output.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/platform.h"

namespace {

// The text is itself the printf format; one without a conversion simply ignores the number. The
// flush lets a program reading through a pipe see each line at once.
void Say(const char* fmt, int a = 0) {
  std::printf(fmt, a);
  std::printf("\n");
  std::fflush(stdout);
}

// Filled by NewGameProc on OK and printed by Proc once the box has closed. A box that ends without
// OK leaves the previous text in place.
char typed[32] = "";

int NewGameProc(HWND d, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetDlgItemText(d, 101, "Player #1");
      SetDlgItemText(d, 103, "Player #2");
      for (int id : {102, 104})
        for (const char* t : {"Human", "Computer"})
          SendDlgItemMessage(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
      // The selections count from 0 and need the strings added above: the first list shows Human,
      // the second Computer.
      SendDlgItemMessage(d, 102, CB_SETCURSEL, 0, 0);
      SendDlgItemMessage(d, 104, CB_SETCURSEL, 1, 0);
      Say("box open");
      return 1;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // The text is fetched before EndDialog, while the box and its controls still exist. The 1
        // given to EndDialog becomes the result of DialogBox.
        GetDlgItemText(d, 101, typed, sizeof typed);
        EndDialog(d, 1);
      }
      return 0;
    default: return 0;
  }
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS: Say("focus 1"); return 0;
    case WM_KILLFOCUS: Say("focus 0"); return 0;
    case WM_LBUTTONDOWN: Say("click"); return 0;
    case WM_COMMAND: Say("command %d", static_cast<int>(wParam)); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F2) {
        // DialogBox returns only when the box has ended, so this line of output also tells the
        // reader that the box is gone.
        const int r = DialogBox(nullptr, "NewGameBox", hwnd, NewGameProc);
        std::printf("newgame %d %s\n", r, typed);
        std::fflush(stdout);
      }
      if (wParam == VK_F3)
        Say("answer %d",
            MessageBox(hwnd, "Current game will be lost.  Proceed?", "Question", MB_OKCANCEL | MB_ICONQUESTION));
      // Destroying the window brings WM_DESTROY, which posts the quit message that ends the loop
      // in main.
      if (wParam == 'Q') DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  HINSTANCE instance, previous;
  if (!StartDesktop("wopple-e2e-boxes", &instance, &previous)) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  // Without an argument, or with one that is not a number, the scale passed is 0.
  SetDisplayScale(argc > 1 ? std::atoi(argv[1]) : 0);
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "E2EBoxes";
  RegisterClass(&wc);
  // The size is that of the whole window, so the borders on both sides, the caption and the menu
  // bar are added to a 480 x 256 client area.
  HWND w = CreateWindow(
      "E2EBoxes", "Boxes Demo", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 20, 10,
      480 + 2 * GetSystemMetrics(SM_CXBORDER),
      256 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU), nullptr,
      LoadMenu(instance, "MainMenu"), instance, nullptr);
  ShowWindow(w, SW_SHOWNORMAL);
  Say("ready");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  StopDesktop();
  return static_cast<int>(msg.wParam);
}
