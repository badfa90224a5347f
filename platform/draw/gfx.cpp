/*
 * Draws bevels, arrows, ticks, marked text and scroll bars by writing pixels into a window's
 * framebuffer. Lines, frames and glyph shapes all come down to Fill, which checks the window,
 * clips, writes and marks the area dirty; text goes through TextOnFramebuffer, and only the scroll
 * bar's track writes pixels itself. Nothing is kept between calls except the fonts FontFor has
 * made. Later strokes cover earlier ones, so the order of calls within a part decides which colour
 * wins where they overlap.
 */
#include "platform/draw/gfx.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/draw/text.h"
#include "platform/internal.h"

namespace gfx {

// Fonts by point size and face, the face being the name after FontFor's substitution, so an empty
// face and "Arial" share one entry.
struct FontRegistry {
  std::map<std::pair<int, std::string>, HFONT> made;
};

HFONT FontFor(int points, const std::string& face) {
  auto& made = Registry<FontRegistry>().made;
  // The misspelt face of the old templates is the common sans-serif; fontconfig maps Arial
  // to a face with its metrics (Liberation Sans) and falls back to any sans-serif.
  std::string use = face;
  if (use.empty() || use == "Ariel" || use == "ariel") use = "Arial";
  HFONT& f = made[{points, use}];
  // A cached handle may have been deleted since it was made, so it is checked on each call and the
  // font made again under the same key. Callers share the handle and need not free it.
  if (f == nullptr || !IsObject(f)) {
    // Points to pixels at 96 dpi, rounded to nearest by the 36: 10 points give 996 / 72 = 13. The
    // negative sign asks CreateFont for a character height rather than a cell height.
    const int pixels = -(points * 96 + 36) / 72;
    f = CreateFont(pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, use.c_str());
  }
  return f;
}

HFONT UiFont() { return FontFor(10, "Arial"); }

// The right and bottom edges are outside a rectangle, so two that merely touch don't intersect.
bool Intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void Fill(HWND w, RECT r, COLORREF colour, const RECT& clip) {
  if (LiveWindow(w) == nullptr) return;
  // r is a copy, cut first to clip and then to the surface. The second cut keeps the writes below
  // inside the pixel buffer whatever clip the caller passes.
  if (!ClipRect(&r, clip) || !ClipRect(&r, RECT{0, 0, w->surfaceWidth, w->surfaceHeight})) return;
  const uint32_t px = ToPixel(colour);
  for (int y = r.top; y < r.bottom; ++y)
    std::fill_n(&w->pixels[static_cast<size_t>(y) * w->surfaceWidth + r.left], r.right - r.left, px);
  MarkDirty(w, r);
}

namespace {

void HLine(HWND w, int x0, int x1, int y, COLORREF c, const RECT& clip) { Fill(w, {x0, y, x1, y + 1}, c, clip); }
void VLine(HWND w, int x, int y0, int y1, COLORREF c, const RECT& clip) { Fill(w, {x, y0, x + 1, y1}, c, clip); }

// The top and left lines stop one pixel short and the bottom and right lines run the full length,
// so the top-right and bottom-left corner pixels take the bottomRight colour.
void Bevel(HWND w, const RECT& r, COLORREF topLeft, COLORREF bottomRight, const RECT& clip) {
  HLine(w, r.left, r.right - 1, r.top, topLeft, clip);
  VLine(w, r.left, r.top, r.bottom - 1, topLeft, clip);
  HLine(w, r.left, r.right, r.bottom - 1, bottomRight, clip);
  VLine(w, r.right - 1, r.top, r.bottom, bottomRight, clip);
}

}  // namespace

void Frame(HWND w, const RECT& r, COLORREF c, const RECT& clip) { Bevel(w, r, c, c, clip); }

void Raised(HWND w, const RECT& r, const RECT& clip) {
  Bevel(w, r, kHighlight, kDark, clip);
  Bevel(w, Inflate(r, -1, -1), kLight, kShadow, clip);
}

void Sunken(HWND w, const RECT& r, const RECT& clip) {
  Bevel(w, r, kShadow, kHighlight, clip);
  Bevel(w, Inflate(r, -1, -1), kDark, kLight, clip);
}

void Pushed(HWND w, const RECT& r, const RECT& clip) {
  Frame(w, r, kDark, clip);
  Frame(w, Inflate(r, -1, -1), kShadow, clip);
}

void FocusFrame(HWND w, const RECT& r, const RECT& clip) {
  for (int x = r.left; x < r.right; x += 2) {
    Fill(w, {x, r.top, x + 1, r.top + 1}, kText, clip);
    Fill(w, {x, r.bottom - 1, x + 1, r.bottom}, kText, clip);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    Fill(w, {r.left, y, r.left + 1, y + 1}, kText, clip);
    Fill(w, {r.right - 1, y, r.right, y + 1}, kText, clip);
  }
}

// Four lines of 7, 5, 3 and 1 pixels, stacked from the base to the tip. For dir 0 they run from
// row cy - 1 down to cy + 2; the other directions mirror or turn this.
void Arrow(HWND w, const RECT& r, int dir, COLORREF c, const RECT& clip) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    const int half = 3 - i;
    switch (dir) {
      case 0: HLine(w, cx - half, cx + half + 1, cy - 1 + i, c, clip); break;
      case 2: HLine(w, cx - half, cx + half + 1, cy + 2 - i, c, clip); break;
      case 1: VLine(w, cx - 1 + i, cy - half, cy + half + 1, c, clip); break;
      default: VLine(w, cx + 2 - i, cy - half, cy + half + 1, c, clip); break;
    }
  }
}

void Tick(HWND w, int x, int y, COLORREF c, const RECT& clip) {
  // A bold check: down-right for three pixels, then up-right for four.
  static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) VLine(w, x + i, y + rise[i], y + rise[i] + 3, c, clip);
}

int Width(HFONT font, std::string_view text) { return TextWidth(font, text.data(), static_cast<int>(text.size())); }

int Height(HFONT font) { return FontHeight(font); }

void Text(HWND w, HFONT font, int x, int y, std::string_view text, COLORREF colour, const RECT& clip) {
  TextOnFramebuffer(w, font, x, y, text.data(), static_cast<int>(text.size()), colour, clip);
}

std::string StripMnemonic(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and keeps the character after it, so "&File" gives "File" and "R&&D" gives
    // "R&D". An "&" at the very end has nothing to mark and stays.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

char Mnemonic(std::string_view text) {
  // Stops one short of the end because a mark needs a character after it. Only A to Z are lowered;
  // other characters come back as they are.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = text[i + 1];
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return 0;
}

void MnemonicText(HWND w, HFONT font, int x, int y, std::string_view text, COLORREF colour, const RECT& clip) {
  const std::string plain = StripMnemonic(text);
  Text(w, font, x, y, plain, colour, clip);
  // Where the marked letter sits in the plain text.
  size_t at = std::string::npos, plainIndex = 0;
  // Walks the marked text with the same rules as StripMnemonic, counting plain characters
  // alongside: in "Save &As" the mark is met at plainIndex 5, where "A" stands in "Save As". Only
  // the first mark is underlined, the same one Mnemonic returns.
  for (size_t i = 0; i < text.size(); ++i, ++plainIndex) {
    if (text[i] == '&' && i + 1 < text.size()) {
      if (text[i + 1] != '&' && at == std::string::npos) at = plainIndex;
      ++i;
    }
  }
  if (at == std::string::npos) return;
  // The underline's ends are measured as widths of the text before and through the letter, so it
  // follows the font's own spacing.
  const int left = x + Width(font, std::string_view(plain).substr(0, at));
  const int right = x + Width(font, std::string_view(plain).substr(0, at + 1));
  const int baseline = y + Height(font) * 4 / 5 + 1;
  HLine(w, left, right, baseline, colour, clip);
}

void EtchedText(HWND w, HFONT font, int x, int y, std::string_view text, const RECT& clip) {
  // The white copy goes first, one pixel down and right, so that the grey text lies over it.
  MnemonicText(w, font, x + 1, y + 1, text, kHighlight, clip);
  MnemonicText(w, font, x, y, text, kGrayText, clip);
}

// Greedy: a word joins the line while the result still fits. A single word wider than width is not
// split and gets a line of its own, so a line can exceed width. Empty text gives one empty line,
// and a "\n" at the end adds an empty last line.
std::vector<std::string> Wrap(HFONT font, std::string_view text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view para = text.substr(start, nl - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t sp = para.find(' ', i);
      if (sp == std::string_view::npos) sp = para.size();
      const std::string word(para.substr(i, sp - i));
      std::string tryLine = line;
      if (!tryLine.empty()) tryLine += ' ';
      tryLine += word;
      if (!line.empty() && Width(font, tryLine) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tryLine;
      }
      i = sp + 1;
    }
    lines.push_back(line);
    if (nl == text.size()) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace gfx

namespace gfx {

ScrollParts VScrollLayout(const RECT& bar, int top, int total, int visible) {
  ScrollParts p;
  const int side = bar.right - bar.left;
  p.up = {bar.left, bar.top, bar.right, bar.top + side};
  p.down = {bar.left, bar.bottom - side, bar.right, bar.bottom};
  p.track = {bar.left, p.up.bottom, bar.right, p.down.top};
  // A bar shorter than its two buttons would give a negative track, so the length is held at zero.
  const int trackLen = std::max(0, static_cast<int>(p.track.bottom - p.track.top));
  const int range = std::max(1, total);
  // The thumb's share of the track is the share of entries shown, but at least 8 pixels so it can
  // be grabbed. With a track of 100, 50 entries and 10 visible, it is 20 long; top 20 of at most
  // 40 then puts it 80 * 20 / 40 = 40 pixels down.
  int len = std::max(8, trackLen * std::min(visible, range) / range);
  len = std::min(len, trackLen);
  const int maxTop = std::max(1, total - visible);
  const int at = total > visible ? (trackLen - len) * std::clamp(top, 0, maxTop) / maxTop : 0;
  p.thumb = {bar.left, p.track.top + at, bar.right, p.track.top + at + len};
  return p;
}

int VScrollTopFor(const RECT& bar, int thumbTop, int total, int visible) {
  const ScrollParts p = VScrollLayout(bar, 0, total, visible);
  const int len = p.thumb.bottom - p.thumb.top;
  const int room = (p.track.bottom - p.track.top) - len;
  if (room <= 0 || total <= visible) return 0;
  const int maxTop = total - visible;
  // The inverse of the layout, rounded to nearest: the thumb 40 pixels down in the example there
  // gives (40 * 40 + 40) / 80 = 20. Clamping covers a thumb dragged past either end.
  return std::clamp(((thumbTop - p.track.top) * maxTop + room / 2) / room, 0, maxTop);
}

void VScrollBar(HWND w, const RECT& bar, int top, int total, int visible, const RECT& clip) {
  const ScrollParts p = VScrollLayout(bar, top, total, visible);
  // The track: a fine check of white and grey, as the classic bars have.
  RECT t = p.track;
  if (ClipRect(&t, clip) && LiveWindow(w) != nullptr && ClipRect(&t, RECT{0, 0, w->surfaceWidth, w->surfaceHeight})) {
    // The check depends on framebuffer coordinates, not on the bar's corner, so a partly repainted
    // track joins up with the part left alone.
    for (int y = t.top; y < t.bottom; ++y)
      for (int x = t.left; x < t.right; ++x)
        w->pixels[static_cast<size_t>(y) * w->surfaceWidth + x] = ToPixel((x + y) % 2 ? kHighlight : kFace);
    MarkDirty(w, t);
  }
  const bool active = total > visible;
  for (const RECT* b : {&p.up, &p.down}) {
    Fill(w, *b, kFace, clip);
    Raised(w, *b, clip);
    Arrow(w, *b, b == &p.up ? 2 : 0, active ? kText : kGrayText, clip);
  }
  if (active) {
    Fill(w, p.thumb, kFace, clip);
    Raised(w, p.thumb, clip);
  }
}

}  // namespace gfx
