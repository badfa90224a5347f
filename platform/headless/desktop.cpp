/*
 * Runs a program against the headless backend in virtual time while a test plays the user. A
 * started program has a thread of its own, and programTurn_, guarded by mutex_ and signalled
 * through cv_, says which side may run: resume hands the turn over, and park, called on the
 * program's thread, hands it back. Without a started program, the test's own thread pumps the
 * messages. User actions go to the backend and then run until idle, while clickAt and pressAt
 * schedule input for a later virtual time. Call start before acting on a whole program, since
 * started_ selects the path.
 */
#include "platform/headless/desktop.h"

#include "platform/draw/palette.h"
#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace {

// Longest a busy program may run in one go before the test gets control back.
constexpr uint64_t kBusyLimit = 60000;

// Thrown out of park to unwind the program's stack when the desktop is destroyed; the thread made
// in start catches it.
struct Stop {};

InstanceHandle testInstance{"test"};
InstanceHandle otherInstance{"first copy"};

}  // namespace

HeadlessDesktop::HeadlessDesktop(int displayWidth, int displayHeight, int scale) {
  ResetPlatform();
  backend_.displayWidth = displayWidth;
  backend_.displayHeight = displayHeight;
  SetBackend(&backend_);
  InstallPaletteDisplay();
  // Comes after the display size and the backend are in place, because scale 0 is chosen from the
  // display size.
  SetDisplayScale(scale);
}

HeadlessDesktop::~HeadlessDesktop() {
  if (started_) {
    {
      std::unique_lock lock(mutex_);
      // A program still parked is given one last turn with stopping_ set, so park throws Stop and
      // the thread runs to its end. Platform state is reset only after the join, when that thread
      // can no longer use it.
      if (!finished_) {
        stopping_ = true;
        programTurn_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !programTurn_; });
      }
    }
    thread_.join();
  }
  ResetPlatform();
  SetBackend(nullptr);
}

HINSTANCE HeadlessDesktop::instance() { return &testInstance; }

void HeadlessDesktop::park(bool idle) {
  std::unique_lock lock(mutex_);
  idle_ = idle;
  programTurn_ = false;
  cv_.notify_all();
  cv_.wait(lock, [this] { return programTurn_; });
  // Unwinding releases the lock, which the thread needs again to record that it has finished.
  if (stopping_) throw Stop{};
}

void HeadlessDesktop::resume() {
  std::unique_lock lock(mutex_);
  // A finished program would never hand the turn back, so waiting for it would not end.
  if (finished_) return;
  programTurn_ = true;
  cv_.notify_all();
  cv_.wait(lock, [this] { return !programTurn_; });
}

void HeadlessDesktop::start(std::function<int(HINSTANCE, HINSTANCE)> program) {
  started_ = true;
  P().firstCopy = backend_.ClaimInstance("test");
  HINSTANCE prev = P().firstCopy ? nullptr : &otherInstance;
  backend_.park = [this](bool idle) { park(idle); };
  backend_.idleAdvances = false;
  backend_.target = backend_.now + kBusyLimit;
  {
    std::unique_lock lock(mutex_);
    // Set before the thread exists, so the wait at the end of start cannot pass before the program
    // has had its turn.
    programTurn_ = true;
  }
  thread_ = std::thread([this, program = std::move(program), prev] {
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return programTurn_; });
    }
    int code = 0;
    try {
      code = program(&testInstance, prev);
    } catch (const Stop&) {}
    // The end of the program hands the turn back for good, as park does for a while; after Stop
    // the exit code is 0.
    std::unique_lock lock(mutex_);
    exitCode_ = code;
    finished_ = true;
    idle_ = true;
    programTurn_ = false;
    cv_.notify_all();
  });
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return !programTurn_; });
}

void HeadlessDesktop::runUntilIdle() {
  if (started_) {
    backend_.idleAdvances = false;
    backend_.target = backend_.now + kBusyLimit;
    resume();
    return;
  }
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is recorded but does not end the loop, so messages behind it are still handled.
    if (msg.message == WM_QUIT) {
      finished_ = true;
      exitCode_ = static_cast<int>(msg.wParam);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void HeadlessDesktop::advance(uint32_t ms) {
  const uint64_t target = backend_.now + ms;
  if (started_) {
    backend_.idleAdvances = true;
    backend_.target = target;
    resume();
    return;
  }
  // Time jumps from one due timer or scheduled event to the next, and the program runs at each.
  // From 100 with ms = 50, a timer due at 120 moves now to 120; if the next is due at 160, past
  // the target of 150, the loop ends and now becomes 150.
  for (;;) {
    runUntilIdle();
    uint64_t next = UINT64_MAX;
    if (const std::optional<uint32_t> timer = MillisecondsToNextTimer()) next = backend_.now + *timer;
    if (const std::optional<uint64_t> event = backend_.NextScheduled()) next = std::min(next, *event);
    if (next > target) break;
    // An overdue event may lie before now; max keeps the clock from going back.
    backend_.now = std::max(backend_.now, next);
  }
  backend_.now = std::max(backend_.now, target);
  runUntilIdle();
}

BackendEvent HeadlessDesktop::MouseEvent(HWND w, int x, int y) {
  const int s = LiveWindow(w) != nullptr ? GetWindowScale(w) : GetDisplayScale();
  const HeadlessBackend::Native* n = backend_.NativeOf(w);
  BackendEvent e{};
  e.window = w;
  // The middle of the device pixels that show client pixel (x, y).
  e.x = x * s + s / 2;
  // At scale 2 with a menu of 20, client pixel (10, 5) gives x = 10 * 2 + 1 = 21 and y = 25 * 2 +
  // 1 = 51.
  e.y = (y + (LiveWindow(w) != nullptr ? w->menuHeight : 0)) * s + s / 2;
  if (n != nullptr) {
    backend_.pointerX = n->x + n->offsetX + e.x;
    backend_.pointerY = n->y + n->offsetY + e.y;
  }
  return e;
}

void HeadlessDesktop::act(const BackendEvent& e) {
  backend_.Push(e);
  runUntilIdle();
}

void HeadlessDesktop::moveTo(HWND w, int x, int y) {
  BackendEvent e = MouseEvent(w, x, y);
  e.type = BackendEvent::Type::MouseMove;
  act(e);
}

void HeadlessDesktop::click(HWND w, int x, int y, int button) {
  BackendEvent e = MouseEvent(w, x, y);
  e.type = BackendEvent::Type::MouseMove;
  // Move, press and release are all queued before the program runs, so it finds them together.
  backend_.Push(e);
  e.type = BackendEvent::Type::MouseButton;
  e.button = button;
  e.down = true;
  backend_.Push(e);
  e.down = false;
  act(e);
}

void HeadlessDesktop::clickAt(uint32_t delay, HWND w, int x, int y, int button) {
  // The position is worked out from the window as it is now, not as it will be when the click
  // comes due.
  BackendEvent e = MouseEvent(w, x, y);
  e.type = BackendEvent::Type::MouseButton;
  e.button = button;
  e.down = true;
  backend_.Schedule(backend_.now + delay, e);
  e.down = false;
  backend_.Schedule(backend_.now + delay, e);
}

void HeadlessDesktop::keyDown(UINT vk) {
  BackendEvent e{};
  e.type = BackendEvent::Type::Key;
  e.vk = vk;
  e.down = true;
  act(e);
}

void HeadlessDesktop::keyUp(UINT vk) {
  BackendEvent e{};
  e.type = BackendEvent::Type::Key;
  e.vk = vk;
  act(e);
}

void HeadlessDesktop::press(UINT vk) {
  BackendEvent e{};
  e.type = BackendEvent::Type::Key;
  e.vk = vk;
  e.down = true;
  backend_.Push(e);
  e.down = false;
  act(e);
}

void HeadlessDesktop::type(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    const bool upper = *c >= 'A' && *c <= 'Z';
    // Letter keys have the code of the capital: both a and A give 65, and the shift key tells them
    // apart. Other characters keep their own code.
    const UINT vk = *c >= 'a' && *c <= 'z' ? static_cast<UINT>(*c - 'a' + 'A') : static_cast<UINT>(*c);
    if (upper) keyDown(VK_SHIFT);
    BackendEvent e{};
    e.type = BackendEvent::Type::Key;
    e.vk = vk;
    e.down = true;
    backend_.Push(e);
    if (backend_.typesText) {
      BackendEvent t{};
      t.type = BackendEvent::Type::Text;
      t.text = std::string(1, *c);
      backend_.Push(t);
    }
    e.down = false;
    act(e);
    if (upper) keyUp(VK_SHIFT);
  }
}

void HeadlessDesktop::typeText(const std::string& utf8) {
  BackendEvent e{};
  e.type = BackendEvent::Type::Text;
  e.text = utf8;
  act(e);
}

void HeadlessDesktop::pressAt(uint32_t delay, UINT vk) {
  BackendEvent e{};
  e.type = BackendEvent::Type::Key;
  e.vk = vk;
  e.down = true;
  backend_.Schedule(backend_.now + delay, e);
  e.down = false;
  backend_.Schedule(backend_.now + delay, e);
}

void HeadlessDesktop::setAppFocus(bool focused) {
  BackendEvent e{};
  e.type = BackendEvent::Type::AppFocus;
  e.focused = focused;
  act(e);
}

void HeadlessDesktop::closeBox(HWND w) {
  BackendEvent e{};
  e.type = BackendEvent::Type::Close;
  e.window = w;
  act(e);
}

bool HeadlessDesktop::dragFrame(HWND w, int width, int height) {
  if (!backend_.DragFrame(w, width, height)) return false;
  runUntilIdle();
  return true;
}

bool HeadlessDesktop::maximize(HWND w) {
  if (!backend_.Maximize(w)) return false;
  runUntilIdle();
  return true;
}

bool HeadlessDesktop::restore(HWND w) {
  if (!backend_.Restore(w)) return false;
  runUntilIdle();
  return true;
}

HWND HeadlessDesktop::find(const char* title) { return FindLocalWindow(nullptr, title); }

HWND HeadlessDesktop::active() { return GetActiveWindow(); }
HCURSOR HeadlessDesktop::cursor() { return P().cursor; }

std::vector<HWND> HeadlessDesktop::windows() {
  std::vector<HWND> all;
  for (auto& w : P().windows) all.push_back(w.get());
  return all;
}

std::string HeadlessDesktop::caption(HWND w) { return LiveWindow(w) != nullptr ? w->title : std::string(); }

namespace {

COLORREF FromPixel(uint32_t p) { return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF); }

}  // namespace

COLORREF HeadlessDesktop::pixel(HWND w, int x, int y) {
  if (LiveWindow(w) == nullptr || x < 0 || y < 0 || x >= w->clientWidth || y >= w->clientHeight) return 0xFFFFFFFF;
  return FromPixel(w->pixels[static_cast<size_t>(y + w->menuHeight) * w->surfaceWidth + x]);
}

COLORREF HeadlessDesktop::shownPixel(HWND w, int x, int y) {
  const HeadlessBackend::Native* n = backend_.NativeOf(w);
  if (n == nullptr || x < 0 || y < 0 || x >= w->clientWidth || y >= w->clientHeight) return 0xFFFFFFFF;
  // Read from the backend's copy rather than w->pixels, so drawing that has not been presented yet
  // does not show here.
  return FromPixel(n->shownPixels[static_cast<size_t>(y + w->menuHeight) * w->surfaceWidth + x]);
}

int HeadlessDesktop::presents(HWND w) {
  const HeadlessBackend::Native* n = backend_.NativeOf(w);
  return n != nullptr ? n->presents : 0;
}

bool HeadlessDesktop::shown(HWND w) {
  const HeadlessBackend::Native* n = backend_.NativeOf(w);
  return n != nullptr && n->shown && !n->minimized;
}

void HeadlessDesktop::wheel(HWND w, int x, int y, int notches) {
  BackendEvent e = MouseEvent(w, x, y);
  e.type = BackendEvent::Type::MouseMove;
  backend_.Push(e);
  e.type = BackendEvent::Type::Wheel;
  e.wheel = notches;
  act(e);
}
