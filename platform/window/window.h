// Window classes and top-level windows: creation, placement, visibility, the active window
// and its keyboard focus, invalid regions and painting, and system metrics.
//
// Every window has a framebuffer of its own (the menu bar line, when it has a menu, and
// the client area) that the drawing calls write and the backend shows, enlarged by the
// display scale. Coordinates in this interface are logical pixels: the client area keeps
// its size whatever the scale.
//
// The active window is the topmost visible, enabled top-level window while the program
// has the window system's focus; it receives WM_SETFOCUS and WM_KILLFOCUS from the layer,
// and the keyboard input. A disabled window refuses clicks with a beep. So a modal box is:
// create it owned by its owner, EnableWindow(owner, FALSE), show it, run a message loop
// until it is done, EnableWindow(owner, TRUE), DestroyWindow(box) - and the owner has the
// focus again, raised by the layer itself.
#pragma once

#include <string>

#include "platform/types.h"

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;

// System colours, for class backgrounds as (HBRUSH)(COLOR_WINDOW + 1).
constexpr int COLOR_WINDOW = 5;

ATOM RegisterClass(const WNDCLASS* wc);
// parent is the owner of a top-level window; child windows are not supported (null result).
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
BOOL GetCursorPos(POINT* pt);
// Finds a top-level window by class and title (either may be null); also one of the copy
// of this program that already runs, which BringWindowToTop then raises.
HWND FindWindow(const char* className, const char* title);
BOOL BringWindowToTop(HWND hwnd);
HWND GetActiveWindow();
HWND GetFocus();
HWND SetFocus(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
constexpr UINT GW_OWNER = 4;
BOOL SetWindowText(HWND hwnd, const char* text);
// Ours: puts text on the system's clipboard (in place of the classic clipboard calls), and
// reads what is there.
BOOL SetClipboardText(const char* text);
std::string GetClipboardText();
int GetWindowText(HWND hwnd, char* buffer, int size);

// rect null: the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

int GetSystemMetrics(int index);

// The integer factor by which every window is enlarged on the screen. 0 (the default)
// lets the layer choose from the display size when the first window is made.
void SetDisplayScale(int scale);
int GetDisplayScale();

// The factor hwnd is enlarged by now; 0 when it is no window.
int GetWindowScale(HWND hwnd);
// The largest whole factor at which hwnd's outer rectangle fits the display.
int GetLargestScale(HWND hwnd);
// Enlarges hwnd by another factor while the program runs (0: the one the layer chooses
// from the display), its content's top-left corner staying in place; windows made from
// now on get the same. Windows already open keep their own until they close. FALSE in
// full screen and while maximised.
BOOL SetWindowScale(HWND hwnd, int scale);
// Full screen: hwnd's menu bar and client area at the largest whole factor that fits the
// display, centred on black; input maps to the same logical pixels as in the window.
// Turned off, the window comes back at its former factor and place.
BOOL SetFullScreen(HWND hwnd, BOOL on);
BOOL IsFullScreen(HWND hwnd);
// Maximised by the window system (its maximise button): the content at the largest whole
// factor that fits the screen, centred. A window with WS_THICKFRAME can also be resized by
// its frame: it takes the whole factor nearest to the size dragged to and sends itself
// WM_EXITSIZEMOVE; one without keeps its size. Boxes (WS_POPUP) offer neither, nor a
// minimise button; WS_MINIMIZEBOX and WS_MAXIMIZEBOX say which buttons other windows get.
BOOL IsZoomed(HWND hwnd);
// The largest whole scale at which a window of width x height logical pixels fits wholly
// on the primary screen; at least 1.
int LargestDisplayScale(int width, int height);
