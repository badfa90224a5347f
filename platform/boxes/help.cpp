/*
 * Shows one plain-text help file in a scrolling window. WinHelp finds the file, Load reads and
 * translates its lines, Layout turns them into rows with fixed positions, and Paint draws those
 * rows shifted by the scroll offset. Keys, wheel and mouse go through ViewerProc to ScrollTo,
 * which limits the offset and asks for a repaint. All of this shares one viewer record, so asking
 * for help again reuses the open window and replaces its text. Layout has to run again whenever
 * the text or the client size changes.
 */
#include "platform/boxes/help.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/i18n.h"
#include "platform/boxes/msgbox.h"
#include "platform/draw/gfx.h"
#include "platform/draw/text.h"
#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kClass = "#HelpViewer";
// The client size the viewer asks for; on a smaller screen it takes what the screen has.
constexpr int kWidth = 460, kHeight = 380;
// Applied after the screen's limit, so it wins on a tiny screen: room for 100 pixels still gives
// 120.
constexpr int kSmallest = 120;
constexpr int kMargin = 14;
// Must stay wider than the 10 pixels to the left of the text where Paint starts the bullet.
constexpr int kIndent = 16;

// One row after wrapping. x and y count from the top of the whole text; Paint subtracts the scroll
// offset. Only the first row of a list item has bullet set.
struct Line {
  std::string text;
  bool heading = false;
  bool bullet = false;
  int x = 0, y = 0;
};

struct Viewer {
  HWND hwnd = nullptr;
  std::string title;
  std::vector<std::string> source;  // the file's lines after the title
  // Derived from source by Layout and rebuilt as a whole.
  std::vector<Line> lines;
  int width = kWidth, height = kHeight;  // of the client area
  int total = 0;                         // height of the laid-out text, pixels
  int scroll = 0;                        // pixels scrolled off the top
  bool dragging = false;
  // Where in the thumb the button went down, measured from its top, so the thumb does not jump to
  // the pointer when a drag starts.
  int grab = 0;
};

Viewer viewer;

HFONT Body() { return gfx::UiFont(); }

struct HeadingFont {
  HFONT font = nullptr;
};

// Made on first use and kept in the registry; made again when the kept handle is no longer a live
// object.
HFONT Heading() {
  HFONT& f = Registry<HeadingFont>().font;
  if (f == nullptr || !IsObject(f))
    f = CreateFont(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
  return f;
}

int LineHeight() { return gfx::Height(Body()) + 2; }

RECT Bar() { return {viewer.width - gfx::kScrollWidth, 0, viewer.width, viewer.height}; }
// One page is the height without both margins, 352 of 380 pixels, but at least a line so that
// paging moves the text in a very low window too.
int Page() { return std::max(LineHeight(), viewer.height - 2 * kMargin); }
// The largest scroll offset, with one more margin below the text: a total of 1000 in a height of
// 380 gives 634. Text that fits gives 0.
int MaxScroll() { return std::max(0, viewer.total - viewer.height + kMargin); }

// Joins neighbouring plain lines into one paragraph, which ends at an empty line, a heading, a
// list item or the end of the file. A plain line after an item therefore continues that item.
void Layout() {
  viewer.lines.clear();
  const int width = viewer.width - gfx::kScrollWidth - 2 * kMargin;
  int y = kMargin;
  std::string para;
  bool bullet = false;
  // Wraps and places the collected paragraph, then resets it. With nothing collected it does
  // nothing, so every branch may call it first.
  auto flush = [&] {
    if (para.empty()) return;
    const int indent = bullet ? kIndent : 0;
    bool first = true;
    for (const std::string& l : gfx::Wrap(Body(), para, width - indent)) {
      viewer.lines.push_back({l, false, bullet && first, kMargin + indent, y});
      y += LineHeight();
      first = false;
    }
    para.clear();
    bullet = false;
  };
  for (const std::string& raw : viewer.source) {
    std::string s = raw;
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    if (s.empty()) {
      flush();
      y += LineHeight() / 2;
    } else if (s.rfind("# ", 0) == 0) {
      flush();
      y += LineHeight() / 2;
      // A heading is not wrapped; it stays one row however long it is.
      viewer.lines.push_back({s.substr(2), true, false, kMargin, y});
      y += gfx::Height(Heading()) + 4;
    } else if (s.rfind("- ", 0) == 0) {
      flush();
      para = s.substr(2);
      bullet = true;
    } else {
      para += (para.empty() ? "" : " ") + s;
    }
  }
  // The last paragraph may have no empty line after it to end it.
  flush();
  viewer.total = y + kMargin;
}

// Callers may pass any position, since it is clamped here. No erase is asked for because Paint
// fills the whole text area itself.
void ScrollTo(int y) {
  const int to = std::clamp(y, 0, MaxScroll());
  if (to == viewer.scroll) return;
  viewer.scroll = to;
  InvalidateRect(viewer.hwnd, nullptr, FALSE);
}

void Paint(HWND w) {
  PAINTSTRUCT ps;
  BeginPaint(w, &ps);
  const RECT all{0, 0, viewer.width, viewer.height};
  const RECT text{0, 0, viewer.width - gfx::kScrollWidth, viewer.height};
  gfx::Fill(w, text, gfx::kWindow, all);
  for (const Line& l : viewer.lines) {
    const int y = l.y - viewer.scroll;
    // Skips rows outside the view; the 30 pixels keep a row that the top edge cuts through.
    if (y > viewer.height || y + 30 < 0) continue;
    if (l.heading) {
      gfx::Text(w, Heading(), l.x, y, l.text, gfx::kSelection, text);
      continue;
    }
    if (l.bullet) gfx::Fill(w, {l.x - 10, y + 6, l.x - 5, y + 11}, gfx::kText, text);
    gfx::Text(w, Body(), l.x, y, l.text, gfx::kText, text);
  }
  gfx::VScrollBar(w, Bar(), viewer.scroll, viewer.total, viewer.height, all);
  EndPaint(w, &ps);
}

LRESULT ViewerProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(w); return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP: ScrollTo(viewer.scroll - LineHeight()); break;
        case VK_DOWN: ScrollTo(viewer.scroll + LineHeight()); break;
        case VK_PRIOR: ScrollTo(viewer.scroll - Page()); break;
        case VK_NEXT:
        case VK_SPACE: ScrollTo(viewer.scroll + Page()); break;
        case VK_HOME: ScrollTo(0); break;
        case VK_END: ScrollTo(MaxScroll()); break;
        case VK_ESCAPE: DestroyWindow(w); break;
        default: break;
      }
      return 0;
    case WM_MOUSEWHEEL:
      // A wheel step is 120 and moves three lines. The cast keeps the sign: -240 becomes -2 * 3
      // lines, and subtracting it scrolls six lines down.
      ScrollTo(viewer.scroll - static_cast<int16_t>(HIWORD(wParam)) / 120 * 3 * LineHeight());
      return 0;
    case WM_LBUTTONDOWN: {
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      const RECT bar = Bar();
      if (!Contains(bar, x, y)) return 0;
      const gfx::ScrollParts p = gfx::VScrollLayout(bar, viewer.scroll, viewer.total, viewer.height);
      if (Contains(p.up, x, y)) ScrollTo(viewer.scroll - LineHeight());
      else if (Contains(p.down, x, y)) ScrollTo(viewer.scroll + LineHeight());
      else if (Contains(p.thumb, x, y)) {
        viewer.dragging = true;
        viewer.grab = y - p.thumb.top;
      } else if (y < p.thumb.top) ScrollTo(viewer.scroll - Page());
      else ScrollTo(viewer.scroll + Page());
      return 0;
    }
    case WM_MOUSEMOVE:
      // The button state is tested besides the flag, so a release this window did not receive does
      // not leave the text following the pointer.
      if (viewer.dragging && (wParam & MK_LBUTTON))
        ScrollTo(gfx::VScrollTopFor(Bar(), GET_Y_LPARAM(lParam) - viewer.grab, viewer.total, viewer.height));
      return 0;
    case WM_LBUTTONUP: viewer.dragging = false; return 0;
    // Forgetting the handle lets the next WinHelp create a new window.
    case WM_DESTROY: viewer.hwnd = nullptr; return 0;
    default: return DefWindowProc(w, msg, wParam, lParam);
  }
}

std::string ProgramFolder() {
  char buffer[4096];
  // readlink writes no terminating zero, so one byte is kept back for it. On failure the result is
  // empty and Locate skips this folder.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  buffer[n] = '\0';
  return fs::path(buffer).parent_path().string();
}

// The file in folder, by its exact name or else by the same name in another case.
std::string InFolder(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  // The error code overloads keep a missing or unreadable folder from throwing; it simply yields
  // no match.
  if (fs::is_regular_file(folder / name, ec)) return (folder / name).string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0) return it->path().string();
  return {};
}

std::string Locate(const char* file) {
  std::string name = file;
  std::replace(name.begin(), name.end(), '\\', '/');
  const fs::path p(name);
  // A name with a folder, such as "docs\rules.txt", is looked for in that folder and nowhere else.
  if (p.has_parent_path()) return InFolder(p.parent_path(), p.filename().string());
  for (const std::string& folder : {ProgramFolder(), std::string(".")}) {
    if (folder.empty()) continue;
    std::string found = InFolder(folder, name);
    if (!found.empty()) return found;
  }
  return {};
}

// A line of the rules in the player's language: each heading, item and paragraph is a
// text of the catalogue, its mark ("# ", "- ") kept.
std::string TranslatedLine(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  const bool marked = line.rfind("# ", 0) == 0 || line.rfind("- ", 0) == 0;
  const std::string mark = marked ? line.substr(0, 2) : std::string();
  // An empty line skips the lookup and stays empty, because Layout reads it as the end of a
  // paragraph.
  return line.empty() ? line : mark + Translate(line.c_str() + mark.size());
}

// Reads everything before touching the viewer, so a missing or empty file leaves the text of an
// open viewer as it was.
bool Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(TranslatedLine(line));
  if (lines.empty()) return false;
  viewer.title = lines.front();
  viewer.source.assign(lines.begin() + 1, lines.end());
  Layout();
  viewer.scroll = 0;
  return true;
}

}  // namespace

// The class name is compared as well, so that a live window of another class under the same handle
// is not taken for the viewer.
HWND HelpWindow() {
  HWND w = LiveWindow(viewer.hwnd);
  return w != nullptr && w->className == kClass ? w : nullptr;
}

BOOL WinHelp(HWND hwnd, const char* helpFile, UINT command, DWORD) {
  if (command == HELP_QUIT) {
    if (HelpWindow() != nullptr) DestroyWindow(viewer.hwnd);
    viewer.hwnd = nullptr;
    return TRUE;
  }
  if (command != HELP_INDEX && command != HELP_CONTEXT) return FALSE;
  const std::string path = helpFile != nullptr ? Locate(helpFile) : std::string();
  if (path.empty() || !Load(path)) {
    std::string msg = TR("Cannot find the help file %s.");
    // The name is put in by search and replace, so a translation without the placeholder still
    // gives a usable message.
    const size_t at = msg.find("%s");
    if (at != std::string::npos) msg.replace(at, 2, helpFile != nullptr ? helpFile : "");
    MessageBox(hwnd, msg.c_str(), TR("Help"), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (HelpWindow() == nullptr) {
    // The class outlives the window, so a second opening finds it registered already.
    bool registered = false;
    for (auto& c : P().classes) registered = registered || c->name == kClass;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = ViewerProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = kClass;
      RegisterClass(&wc);
    }
    // The program's window keeps it above itself, also when that covers the screen.
    HWND owner = LiveWindow(hwnd);
    while (owner != nullptr && owner->owner != nullptr) owner = owner->owner;
    // The place used when there is no owner; GetWindowRect overwrites it otherwise.
    RECT r{40, 40, 40 + kWidth, 40 + kHeight};
    const bool besideOwner = owner != nullptr && GetWindowRect(owner, &r);
    // As tall and wide as it wants, or as the screen it opens on has room for.
    const RECT screen = ScreenFor(r);
    const int frameX = 2 * GetSystemMetrics(SM_CXBORDER);
    const int frameY = 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
    // With a frame of 2 pixels, a screen 320 wide gives a client width of 318 instead of 460.
    const int clientWidth = std::max(kSmallest, std::min<int>(kWidth, screen.right - screen.left - frameX));
    const int clientHeight = std::max(kSmallest, std::min<int>(kHeight, screen.bottom - screen.top - frameY));
    // Load has wrapped the text for the previous size, so a different size needs a new layout
    // before the window is shown.
    if (clientWidth != viewer.width || clientHeight != viewer.height) {
      viewer.width = clientWidth;
      viewer.height = clientHeight;
      Layout();
    }
    const int width = clientWidth + frameX, height = clientHeight + frameY;
    // Beside the program's window when there is room, else over it.
    int x = r.left, y = r.top;
    // An owner ending at 500 and a viewer 462 wide need a screen edge of at least 970; with less
    // room the viewer opens 40 pixels in from the owner's left.
    if (besideOwner) x = r.right + 8 + width <= screen.right ? r.right + 8 : r.left + 40;
    viewer.hwnd = CreateWindow(kClass, viewer.title.c_str(), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, width,
                               height, owner, nullptr, nullptr, nullptr);
    if (viewer.hwnd == nullptr) return FALSE;
  } else {
    // An open viewer keeps its place and size; just its title and text change.
    SetWindowText(viewer.hwnd, viewer.title.c_str());
    InvalidateRect(viewer.hwnd, nullptr, FALSE);
  }
  ShowWindow(viewer.hwnd, SW_SHOWNORMAL);
  BringWindowToTop(viewer.hwnd);
  return TRUE;
}
