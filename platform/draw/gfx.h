// The classic look of the layer's own parts (menus, boxes, controls, the help viewer):
// grey faces with light and dark bevels, a navy selection, black text. Everything here
// draws straight into a window's framebuffer, in framebuffer pixels (for a window with a
// menu the bar's line comes first), clipped to a rectangle, and marks what it touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace gfx {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kLight = RGB(223, 223, 223);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDark = RGB(0, 0, 0);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kSelection = RGB(0, 0, 128);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);

// The font of menus, message boxes and the file boxes: a 10-point sans-serif.
HFONT UiFont();
// A font of that size in points on a 96-dpi screen; "Ariel" and other unknown faces fall
// back to a sans-serif with Arial's metrics where one is installed.
HFONT FontFor(int points, const std::string& face);

void Fill(HWND w, RECT r, COLORREF colour, const RECT& clip);
void Frame(HWND w, const RECT& r, COLORREF colour, const RECT& clip);
// Light top-left, dark bottom-right, two pixels deep, as buttons stand out.
void Raised(HWND w, const RECT& r, const RECT& clip);
// The reverse, as edit boxes and lists are set in.
void Sunken(HWND w, const RECT& r, const RECT& clip);
// A pushed button: a dark line and a grey one.
void Pushed(HWND w, const RECT& r, const RECT& clip);
// The dotted rectangle of the keyboard focus.
void FocusFrame(HWND w, const RECT& r, const RECT& clip);
// A small triangle pointing down (dir 0), right (1), up (2) or left (3), centred in r.
void Arrow(HWND w, const RECT& r, int dir, COLORREF colour, const RECT& clip);
// The tick of a check box or menu item, about 7 x 7, with its top-left at (x, y).
void Tick(HWND w, int x, int y, COLORREF colour, const RECT& clip);

int Width(HFONT font, std::string_view text);
int Height(HFONT font);
void Text(HWND w, HFONT font, int x, int y, std::string_view text, COLORREF colour, const RECT& clip);

// Texts with "&" before the letter to underline ("&&" is a plain "&").
std::string StripMnemonic(std::string_view text);
char Mnemonic(std::string_view text);  // the marked letter in lower case, or 0
void MnemonicText(HWND w, HFONT font, int x, int y, std::string_view text, COLORREF colour, const RECT& clip);
// Grayed: the text etched, white under grey.
void EtchedText(HWND w, HFONT font, int x, int y, std::string_view text, const RECT& clip);

// Splits text into lines of at most width pixels, at spaces and at "\n".
std::vector<std::string> Wrap(HFONT font, std::string_view text, int width);

// A vertical scroll bar: arrow buttons at both ends, a thumb sized to the part shown.
struct ScrollParts {
  RECT up, track, thumb, down;
};
constexpr int kScrollWidth = 16;
ScrollParts VScrollLayout(const RECT& bar, int top, int total, int visible);
void VScrollBar(HWND w, const RECT& bar, int top, int total, int visible, const RECT& clip);
// The first entry shown for a thumb whose top is at y.
int VScrollTopFor(const RECT& bar, int thumbTop, int total, int visible);

inline RECT Inflate(RECT r, int dx, int dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }
inline RECT Offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
bool Intersects(const RECT& a, const RECT& b);

}  // namespace gfx
