// What opening the boxes and the menu costs on the headless desktop: building the box from
// its template, laying out and drawing every control, and closing it again; dropping and
// closing a pop-up of the menu bar.
#include <benchmark/benchmark.h>

#include <functional>

#include "platform/headless/desktop.h"
#include "platform/platform.h"

namespace {

constexpr UINT kRunJob = WM_USER + 50;
// Work for the main window's procedure to run. A modal box has to open inside the program's
// message handling, so the benchmarks leave the call here and post kRunJob.
std::function<void(HWND)> job;
HWND mainWindow = nullptr;

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRunJob) {
    // Moved to a local first: the call may block in a box's own message loop, and the callable
    // must outlive that even if job is assigned again.
    auto j = std::move(job);
    j(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The program run on the headless desktop. It publishes its window in mainWindow, which the
// benchmarks post to once start has returned.
int Program(HINSTANCE instance, HINSTANCE) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "BenchMain";
  RegisterClass(&wc);
  mainWindow = CreateWindow("BenchMain", "Main", WS_CAPTION, 0, 0, 482, 298, nullptr, LoadMenu(instance, "MainMenu"),
                            instance, nullptr);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

// Fills the two player-type lists of the New Game box, so that the timing includes controls with
// content.
int Fill(HWND d, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return 0;
  for (int id : {102, 104})
    for (const char* t : {"Human", "Computer"}) SendDlgItemMessage(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  return 1;
}

void BM_OpenDrawAndCloseTheNewGameBox(benchmark::State& state) {
  HeadlessDesktop desk(1280, 1024, 1);
  desk.start(Program);
  for (auto _ : state) {
    job = [](HWND w) { DialogBox(nullptr, "NewGameBox", w, Fill); };
    // Posted rather than sent: DialogBox returns only when the box closes, and a send would wait
    // for that.
    PostMessage(mainWindow, kRunJob, 0, 0);
    desk.runUntilIdle();  // the box is up and drawn
    EndDialog(GetActiveWindow(), 1);
    // Lets DialogBox return and the job finish before the next pass assigns a new one.
    desk.runUntilIdle();
  }
}
BENCHMARK(BM_OpenDrawAndCloseTheNewGameBox)->Unit(benchmark::kMicrosecond);

void BM_DropAndCloseTheGamePopUp(benchmark::State& state) {
  HeadlessDesktop desk(1280, 1024, 1);
  desk.start(Program);
  for (auto _ : state) {
    // Alt with G drops the pop-up. The first Escape closes it and the second leaves the menu bar,
    // so each pass starts with no menu active.
    desk.keyDown(VK_MENU);
    desk.press('G');
    desk.keyUp(VK_MENU);
    desk.press(VK_ESCAPE);
    desk.press(VK_ESCAPE);
  }
}
BENCHMARK(BM_DropAndCloseTheGamePopUp)->Unit(benchmark::kMicrosecond);

void BM_MessageBox(benchmark::State& state) {
  HeadlessDesktop desk(1280, 1024, 1);
  desk.start(Program);
  for (auto _ : state) {
    job = [](HWND w) {
      MessageBox(w, "Current game will be lost.  Proceed?", "Start New Game", MB_OKCANCEL | MB_ICONQUESTION);
    };
    PostMessage(mainWindow, kRunJob, 0, 0);
    desk.runUntilIdle();
    // Return presses the default button, which is OK for this box, and so ends the job before the
    // next pass.
    desk.press(VK_RETURN);
  }
}
BENCHMARK(BM_MessageBox)->Unit(benchmark::kMicrosecond);

}  // namespace
