// Screenshots of the menus, the boxes, the file boxes and the help viewer, for review:
// the program's windows on the headless desktop, framed and captioned as a window
// manager of the classic kind would, one PNG each. Usage: wopple-shots-boxes OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dib/dib.h"
#include "platform/headless/desktop.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "tools/sheet/png.h"

namespace fs = std::filesystem;

namespace {

// Drives a small program on the headless desktop and turns its windows into PNG files. main starts
// Program, which registers the classes, creates the main window and pumps messages, then main
// sends keys or hands it work through Run. Run leaves a callable in job and posts kRunJob, so
// MainProc opens each box on the program's own message path. A modal box holds that call open
// while main carries on: Shot composes the visible windows, and CloseBoxes ends the box so that
// the call can return. The globals link the two sides, so the windows must exist before Run,
// Caption or Shot is used.
constexpr UINT kRunJob = WM_USER + 50;
std::function<void(HWND)> job;
HWND mainWindow = nullptr;
HWND captionStrip = nullptr;
HINSTANCE programInstance = nullptr;

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kRunJob: {
      // Taken out of the global before the call, because a modal box keeps the call running for a
      // long time. The callable then lives in this frame, and assigning a new job can't destroy
      // the one still running.
      auto j = std::move(job);
      j(hwnd);
      return 0;
    }
    case WM_PAINT: {
      // The board picture, so that the boxes are seen over the game's window.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (const BITMAPINFOHEADER* h = LOCKDIBRESOURCE(LOADDIBRESOURCE(programInstance, "WOPPLE"))) {
        // The pixels follow the header and a full table of 256 four-byte colours, so the picture
        // must be an 8-bit one with no shortened table. With a 40-byte header they start at 40 +
        // 1024 = 1064.
        const auto* bits = reinterpret_cast<const uint8_t*>(h) + h->biSize + 256 * 4;
        StretchDIBits(dc, 0, 0, h->biWidth, h->biHeight, 0, 0, h->biWidth, h->biHeight, bits, h, DIB_RGB_COLORS,
                      SRCCOPY);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int Program(HINSTANCE instance, HINSTANCE) {
  programInstance = instance;
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "ShotMain";
  RegisterClass(&wc);
  // The second class reuses the filled structure; only the procedure and the name differ.
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ShotStrip";
  RegisterClass(&wc);
  // CreateWindow takes the outer size, so borders, caption and menu bar are added to leave a
  // client area of 480 x 256. With 1-pixel borders the width is 482.
  const int width = 480 + 2 * GetSystemMetrics(SM_CXBORDER);
  const int height =
      256 + 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
  // Never shown: it only gives Caption a surface to draw text on and read back. Its 640 x 24 size
  // is repeated in Caption's clearing rectangle and column limit.
  captionStrip = CreateWindow("ShotStrip", "", WS_POPUP, 0, 0, 640, 24, nullptr, nullptr, instance, nullptr);
  mainWindow = CreateWindow("ShotMain", "Wopple?", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 60, 50, width, height,
                            nullptr, LoadMenu(instance, "MainMenu"), instance, nullptr);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

struct Canvas {
  int w, h;
  std::vector<uint32_t> px;
  // The right and bottom edges are exclusive and the rectangle is clipped to the canvas, so
  // callers may pass parts that stick out. From x0 = -2 to x1 = 3, columns 0, 1 and 2 are written;
  // an empty rectangle writes nothing.
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) px[static_cast<size_t>(y) * w + x] = c;
  }
};

// Blends each 8-bit channel separately, t parts in n of the way from a to b. Mix(0x000000,
// 0xFFFFFF, 1, 4) gives 255 * 1 / 4 = 63 per channel, or 0x3F3F3F. An n of zero counts as 1 to
// avoid dividing by zero; t isn't clamped, so callers keep it within 0..n.
uint32_t Mix(uint32_t a, uint32_t b, int t, int n) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    const int ca = a >> s & 0xFF, cb = b >> s & 0xFF;
    out |= static_cast<uint32_t>(ca + (cb - ca) * t / std::max(1, n)) << s;
  }
  return out;
}

// White caption text, drawn through the layer's own fonts onto a hidden strip.
void Caption(HeadlessDesktop& desk, Canvas& c, const std::string& title, int x, int y, int width, int height,
             bool active) {
  const uint32_t left = active ? 0x000080 : 0x808080, right = active ? 0x1084D0 : 0xB5B5B5;
  for (int i = 0; i < width; ++i) c.Fill(x + i, y, x + i + 1, y + height, Mix(left, right, i, width));
  // Static, so one font is created on the first call and serves every later caption.
  static HFONT bold =
      CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
  HDC dc = GetDC(captionStrip);
  RECT all{0, 0, 640, 24};
  // The whole strip is cleared to black first; otherwise the end of a longer earlier title would
  // show behind a shorter one.
  SetBkColor(dc, RGB(0, 0, 0));
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
  SelectObject(dc, bold);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOut(dc, 0, 0, 0, nullptr, title.c_str(), static_cast<UINT>(title.size()), nullptr);
  ReleaseDC(captionStrip, dc);
  const int top = y + (height - 15) / 2;
  for (int sy = 0; sy < 18 && top + sy < y + height; ++sy)
    for (int sx = 0; sx < std::min(640, width - 30); ++sx) {
      // White text on black makes the red channel a measure of glyph coverage: 0 leaves the
      // gradient alone, 255 gives pure white, and values between soften the edges.
      const unsigned a = GetRValue(desk.pixel(captionStrip, sx, sy));
      if (a == 0) continue;
      // This write isn't clipped to the canvas as Fill is; it relies on the caption bar lying
      // inside the picture, within Shot's margin.
      uint32_t& d = c.px[static_cast<size_t>(top + sy) * c.w + x + 5 + sx];
      d = Mix(d, 0xFFFFFF, static_cast<int>(a), 255);
    }
  // The close button.
  const int bx = x + width - 18, by = y + 3;
  c.Fill(bx, by, bx + 16, by + 14, 0xC0C0C0);
  c.Fill(bx, by, bx + 16, by + 1, 0xFFFFFF);
  c.Fill(bx, by, bx + 1, by + 14, 0xFFFFFF);
  c.Fill(bx, by + 13, bx + 16, by + 14, 0x000000);
  c.Fill(bx + 15, by, bx + 16, by + 14, 0x000000);
  // Two strokes, each two pixels wide, cross over six rows. In row 0 they cover columns 5-6 and
  // 10-11 of the button, and in row 5 they have changed places.
  for (int i = 0; i < 6; ++i) {
    c.Fill(bx + 5 + i, by + 4 + i, bx + 7 + i, by + 5 + i, 0);
    c.Fill(bx + 10 - i, by + 4 + i, bx + 12 - i, by + 5 + i, 0);
  }
}

// Waits for pending work first, so that the surfaces read below hold finished painting. The
// picture is cut to the area around all visible windows, not the whole desktop.
void Shot(HeadlessDesktop& desk, const std::string& path) {
  desk.runUntilIdle();
  std::vector<HWND> shown;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = 0, y1 = 0;
  for (HWND w : P().zorder) {
    if (!w->visible || w == captionStrip) continue;
    shown.push_back(w);
    x0 = std::min(x0, w->x);
    y0 = std::min(y0, w->y);
    x1 = std::max(x1, w->x + w->width);
    y1 = std::max(y1, w->y + w->height);
  }
  // Room on every side for the two-pixel frame drawn outside each window. A lone window of 482 x
  // 300 gives a picture of 514 x 332.
  const int m = 16;
  Canvas c{x1 - x0 + 2 * m, y1 - y0 + 2 * m, {}};
  c.px.assign(static_cast<size_t>(c.w) * c.h, 0x008080);
  // Windows are painted in the order of the z-order list, later ones covering earlier ones, so a
  // box or an open menu hides what lies beneath it.
  for (HWND w : shown) {
    const int ox = w->x - x0 + m, oy = w->y - y0 + m;
    // A thin raised frame around the window, the caption, then what the window shows.
    c.Fill(ox - 2, oy - 2, ox + w->width + 2, oy + w->height + 2, 0x000000);
    // Each fill covers all but a thin edge of the one before, so the leftover edges form the
    // raised frame: light at the top and left, dark at the bottom and right.
    c.Fill(ox - 2, oy - 2, ox + w->width + 1, oy + w->height + 1, 0xDFDFDF);
    c.Fill(ox - 1, oy - 1, ox + w->width + 1, oy + w->height + 1, 0x808080);
    c.Fill(ox - 1, oy - 1, ox + w->width, oy + w->height, 0xFFFFFF);
    c.Fill(ox, oy, ox + w->width, oy + w->height, 0xC0C0C0);
    // The copied surface begins at the menu bar, above the client area, so the menu's height is
    // taken off the client's top. The space left above it is where the caption goes.
    const int contentX = ox + w->clientLeft, contentY = oy + w->clientTop - w->menuHeight;
    if (w->style & WS_CAPTION)
      Caption(desk, c, w->title, ox + 1, oy + 1, w->width - 2, contentY - oy - 2, w == GetActiveWindow());
    for (int y = 0; y < w->surfaceHeight; ++y)
      for (int x = 0; x < w->surfaceWidth; ++x) {
        const int cx = contentX + x, cy = contentY + y;
        if (cx >= 0 && cy >= 0 && cx < c.w && cy < c.h)
          c.px[static_cast<size_t>(cy) * c.w + cx] = w->pixels[static_cast<size_t>(y) * w->surfaceWidth + x];
      }
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(c.px.size() * 3);
  for (uint32_t p : c.px) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  if (!WritePng(path, c.w, c.h, rgb)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  else std::printf("wrote %s\n", path.c_str());
}

// Returns once the program is idle, not when the job is finished: a modal box opened by j is still
// up, ready for Shot or for keys.
void Run(HeadlessDesktop& desk, std::function<void(HWND)> j) {
  job = std::move(j);
  PostMessage(mainWindow, kRunJob, 0, 0);
  desk.runUntilIdle();
}

// Letters and digits have virtual key codes equal to their upper-case ASCII codes, so capitals
// differ only by a held Shift: "Rosa" is Shift+R, O, S, A. Other punctuation has no such match and
// isn't handled.
void TypeText(HeadlessDesktop& desk, const std::string& text) {
  for (char ch : text) {
    const bool upper = ch >= 'A' && ch <= 'Z';
    if (upper) desk.keyDown(VK_SHIFT);
    desk.press(ch == ' ' ? VK_SPACE : static_cast<UINT>(std::toupper(static_cast<unsigned char>(ch))));
    if (upper) desk.keyUp(VK_SHIFT);
  }
}

// The boxes' procedures here do what the game's will: fill the controls, draw the icon.
int Filled(HWND d, UINT msg, WPARAM wParam, LPARAM) {
  static HICON frame = nullptr;
  switch (msg) {
    case WM_INITDIALOG: {
      char caption[64];
      // One procedure serves all five boxes and tells them apart by caption, so changing a caption
      // in the resources also means changing the comparisons here.
      GetWindowText(d, caption, sizeof caption);
      const std::string c = caption;
      if (c == "Information") SetDlgItemText(d, 110, "Computer Now Aggressive");
      if (c == "New Game") {
        SetDlgItemText(d, 101, "Hattie");
        SetDlgItemText(d, 103, "Player #2");
        for (int id : {102, 104})
          for (const char* t : {"Human", "Computer"})
            SendDlgItemMessage(d, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        // A start index of -1 makes the search begin at the first entry, so the strings must
        // already have been added.
        SendDlgItemMessage(d, 102, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Human"));
        SendDlgItemMessage(d, 104, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Computer"));
      }
      if (c == "High Scores") {
        const char* names[3] = {"Hattie", "Oskar", "Kilroy"};
        const char* scores[3] = {"412000", "350000", "000100"};
        for (int i = 0; i < 3; ++i) {
          SetDlgItemText(d, 200 + i, names[i]);
          SetDlgItemText(d, 210 + i, scores[i]);
        }
      }
      if (c == "Wopple?") frame = LoadIcon(nullptr, "ANICON0");
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(d, &ps);
      RECT r;
      GetClientRect(d, &r);
      char caption[64];
      GetWindowText(d, caption, sizeof caption);
      // The icon handle is static and outlives its box, so the caption is checked again to keep it
      // out of the others. Subtracting 16 centres a 32-pixel icon.
      if (std::string(caption) == "Wopple?" && frame != nullptr) DrawIcon(dc, r.right / 2 - 16, 10, frame);
      EndPaint(d, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == 1) EndDialog(d, 1);
      return 0;
    default: return 0;
  }
}

// Closes whatever is active until the main window is active again, four windows at most so that a
// stubborn one can't loop forever. Dialogs, known by the system class #32770, need EndDialog to
// end their modal loop; other windows are destroyed. Running until idle lets the activation change
// before the next check.
void CloseBoxes(HeadlessDesktop& desk) {
  for (int i = 0; i < 4 && GetActiveWindow() != mainWindow; ++i) {
    HWND w = GetActiveWindow();
    if (w == nullptr) break;
    if (w->className == "#32770") EndDialog(w, 0);
    else DestroyWindow(w);
    desk.runUntilIdle();
  }
}

// Rebuilds the tree from nothing, deleting whatever was at root, so the file boxes list the same
// entries in every run. The text file shows whether the *.sav filter works.
void Folder(const fs::path& root) {
  fs::remove_all(root);
  fs::create_directories(root / "games" / "tournaments");
  fs::create_directories(root / "games" / "old");
  fs::create_directories(root / "pictures");
  for (const char* f : {"monday.sav", "Final Round.sav", "hattie-vs-computer.sav", "notes.txt"})
    std::ofstream(root / "games" / f) << "x";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  HeadlessDesktop desk(1024, 768, 1);
  desk.start(Program);
  auto file = [&](const char* name) { return (out / name).string(); };

  // The menus, opened from the keyboard.
  desk.keyDown(VK_MENU);
  desk.press('G');
  desk.keyUp(VK_MENU);
  desk.press(VK_DOWN);
  desk.press(VK_DOWN);
  Shot(desk, file("menu-game.png"));
  // One Escape closes the open menu and the next leaves the menu bar; the submenu picture below
  // needs a third.
  desk.press(VK_ESCAPE);
  desk.press(VK_ESCAPE);
  EnableMenuItem(GetMenu(mainWindow), 122, MF_GRAYED);
  desk.keyDown(VK_MENU);
  desk.press('O');
  desk.keyUp(VK_MENU);
  desk.press(VK_DOWN);
  desk.press(VK_DOWN);
  desk.press(VK_RIGHT);
  desk.press(VK_DOWN);
  Shot(desk, file("menu-board-theme.png"));
  desk.press(VK_ESCAPE);
  desk.press(VK_ESCAPE);
  desk.press(VK_ESCAPE);
  desk.keyDown(VK_MENU);
  desk.press('H');
  desk.keyUp(VK_MENU);
  Shot(desk, file("menu-help.png"));
  desk.press(VK_ESCAPE);
  desk.press(VK_ESCAPE);

  for (const char* name : {"PauseBox", "AboutBox", "CreditsBox", "NewGameBox", "HighScoreBox"}) {
    // DialogBox doesn't return until EndDialog is called, so the job stays inside it during the
    // shots and ends in CloseBoxes.
    Run(desk, [name](HWND w) { DialogBox(nullptr, name, w, Filled); });
    Shot(desk, file((std::string("box-") + name + ".png").c_str()));
    if (std::string(name) == "NewGameBox") {
      desk.press(VK_TAB);
      TypeText(desk, "Rosa");
      desk.press(VK_TAB);
      desk.press(VK_F4);
      desk.press(VK_DOWN);
      Shot(desk, file("box-NewGameBox-typing.png"));
    }
    CloseBoxes(desk);
  }

  Run(desk, [](HWND) {
    MessageBox(nullptr, "Unable to load specified board!", nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
  });
  Shot(desk, file("message-error.png"));
  CloseBoxes(desk);
  Run(desk, [](HWND w) {
    MessageBox(w, "Current game will be lost.  Proceed?", "Start New Game",
               MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL);
  });
  Shot(desk, file("message-question.png"));
  CloseBoxes(desk);
  Run(desk, [](HWND w) {
    MessageBox(w, "Hattie wins the game!\nScore: 350000", "Game Over", MB_ICONWARNING | MB_TASKMODAL);
  });
  Shot(desk, file("message-warning.png"));
  CloseBoxes(desk);

  const fs::path folder = fs::temp_directory_path() / "wopple-shots";
  Folder(folder);
  // Static because fileBox returns while the file box is still open, and the box goes on using the
  // structure and both buffers.
  static char name[4096];
  static char title[256];
  static OPENFILENAME ofn;
  auto fileBox = [&](bool save) {
    // The name is preset to a wildcard path, which opens the box in the sample folder. It is
    // written afresh each time because the box stores its result in the same buffer.
    std::snprintf(name, sizeof name, "%s", (folder / "games" / "*.sav").c_str());
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = mainWindow;
    // Pairs of label and pattern, each ended by a null; the literal's own final null supplies the
    // second one that ends the list.
    ofn.lpstrFilter = "Wopple? File (*.sav)\0*.sav\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_CREATEPROMPT;
    ofn.lpstrDefExt = "sav";
    Run(desk, [save](HWND) { save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn); });
  };
  fileBox(false);
  Shot(desk, file("file-open.png"));
  CloseBoxes(desk);
  fileBox(true);
  // No sunday.sav exists in the sample folder, so Return brings up the question about creating it,
  // which OFN_CREATEPROMPT asks for.
  TypeText(desk, "sunday");
  desk.press(VK_RETURN);
  Shot(desk, file("file-save-create.png"));
  CloseBoxes(desk);
  CloseBoxes(desk);
  fileBox(true);
  desk.press(VK_TAB);
  desk.press(VK_TAB);
  desk.press(VK_TAB);
  desk.press(VK_F4);
  Shot(desk, file("file-save-types.png"));
  CloseBoxes(desk);
  // Removed only after the last file box has closed, since an open box still works in this folder.
  fs::remove_all(folder);

  Run(desk, [](HWND w) { WinHelp(w, "WOPPLE.HLP", HELP_INDEX, 0); });
  Shot(desk, file("help.png"));
  desk.press(VK_NEXT);
  Shot(desk, file("help-page-down.png"));
  return 0;
}
