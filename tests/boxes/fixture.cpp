/*
 * Runs a small program with a main window on the headless desktop and lets a test act as its user.
 * A test's job is stored and a message posted to the main window, whose procedure runs it inside a
 * handler. When the job opens a modal box, the desktop goes idle with the job unfinished, and the
 * test continues with keys and clicks. Messages to the box pass through one recording procedure.
 * Window procedures are plain functions, so the state they share with the test object is kept in
 * static variables, set before the program starts.
 */
#include "tests/boxes/fixture.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr UINT kRunJob = WM_USER + 50;
BoxTest* current = nullptr;
std::function<void(HWND)> pendingJob;
bool* jobDoneFlag = nullptr;
std::vector<UINT>* mainLog = nullptr;
std::vector<std::pair<WPARAM, LPARAM>>* commandLog = nullptr;

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logged before it is handled, so the list keeps the order of arrival even when handling one
  // message sends others.
  if (mainLog != nullptr) mainLog->push_back(msg);
  if (commandLog != nullptr && msg == WM_COMMAND) commandLog->push_back({wParam, lParam});
  switch (msg) {
    case kRunJob: {
      // Moved to a local first: while this job waits in a modal loop, another Run may fill
      // pendingJob, and the function being executed must not be replaced.
      auto job = std::move(pendingJob);
      job(hwnd);
      *jobDoneFlag = true;
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

std::vector<DialogEvent> BoxTest::events;
std::function<std::optional<int>(HWND, UINT, WPARAM, LPARAM)> BoxTest::onMessage;

int BoxTest::Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  events.push_back({dialog, msg, wParam, lParam});
  if (onMessage)
    if (std::optional<int> r = onMessage(dialog, msg, wParam, lParam)) return *r;
  if (msg == WM_INITDIALOG) return 1;
  // A high word of 0 is a button click. Other notifications from a control with the same id do not
  // end the box.
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
    EndDialog(dialog, IDOK);
    return 1;
  }
  return 0;
}

BoxTest::BoxTest() : desk(1280, 1024, 1) {
  current = this;
  // Both are static and outlive a test, so each test has to start with them empty.
  events.clear();
  onMessage = nullptr;
  jobDoneFlag = &jobDone_;
  mainLog = &mainMessages;
  commandLog = &mainCommands;
  desk.start([this](HINSTANCE instance, HINSTANCE) {
    WNDCLASS wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "BoxTestMain";
    RegisterClass(&wc);
    // CreateWindow takes the outer size, so borders, caption and menu are added to the wanted 480
    // by 256 client area.
    const int width = 480 + 2 * GetSystemMetrics(SM_CXBORDER);
    const int height =
        256 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    main = CreateWindow("BoxTestMain", "Main", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 40, 30, width, height, nullptr,
                        LoadMenu(instance, "MainMenu"), instance, nullptr);
    ShowWindow(main, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
  });
}

BoxTest::~BoxTest() {
  onMessage = nullptr;
  mainLog = nullptr;
  commandLog = nullptr;
  current = nullptr;
}

// May return with the job still waiting in a box, so whatever the job refers to must outlive this
// call.
void BoxTest::Run(std::function<void(HWND)> job) {
  jobDone_ = false;
  pendingJob = std::move(job);
  PostMessage(main, kRunJob, 0, 0);
  desk.runUntilIdle();
}

void BoxTest::Open(const char* name, int* result) {
  Run([name, result](HWND owner) { *result = DialogBox(nullptr, name, owner, Proc); });
}

RECT BoxTest::ControlRect(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT o{0, 0};
  ClientToScreen(dialog, &o);
  // Both corners are shifted by the screen position of the box's client origin, the coordinates
  // desk.click expects.
  return {r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

void BoxTest::ClickControl(HWND dialog, int id) {
  const RECT r = ControlRect(dialog, id);
  desk.click(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void BoxTest::Type(const std::string& text) {
  for (char c : text) {
    const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (upper) desk.keyDown(VK_SHIFT);
    // Letter and digit keys have the codes of the capital letter and the digit. Shift alone
    // decides the case of what is typed.
    UINT vk = static_cast<UINT>(std::toupper(static_cast<unsigned char>(c)));
    if (c == ' ') vk = VK_SPACE;
    if (c == '/') vk = VK_OEM_2;
    if (c == '.') vk = VK_OEM_PERIOD;
    if (c == '-') vk = VK_OEM_MINUS;
    desk.press(vk);
    if (upper) desk.keyUp(VK_SHIFT);
  }
}

std::vector<WPARAM> BoxTest::Commands(HWND dialog) {
  std::vector<WPARAM> out;
  for (const DialogEvent& e : events)
    if (e.dialog == dialog && e.msg == WM_COMMAND) out.push_back(e.wParam);
  return out;
}

int BoxTest::Count(HWND dialog, UINT msg) {
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [&](const DialogEvent& e) { return e.dialog == dialog && e.msg == msg; }));
}
