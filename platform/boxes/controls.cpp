/*
 * Paints the controls of dialog boxes and turns mouse, key and window messages into changes of
 * their state. Controls have window handles of their own, but they are drawn on, hit-tested in and
 * invalidated through their dialog's window, so their rectangles are in its client coordinates.
 * The pointer comes in through ControlMouse, other messages through ControlWndProc, which finds
 * the control by its handle in a registry; both change the Control, ask for a repaint and report
 * to the dialog with WM_COMMAND. PaintControl later draws from that same state. List geometry is
 * worked out afresh at each call, so painting, hit-testing and scrolling agree as long as they go
 * through the same helpers.
 */
#include "platform/boxes/controls.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "platform/boxes/dialog.h"
#include "platform/draw/gfx.h"
#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/sound.h"
#include "platform/window/timer.h"

namespace {

// Blank pixels kept on both sides of the text. PaintEdit, CaretX and TextRoom all count with it,
// so caret, selection and letters line up only while they use the same value.
constexpr int kEditMargin = 3;
// A second press exactly this long after the first still counts as a double click.
constexpr uint32_t kDoubleClickMs = 500;

// Holds plain pointers and owns nothing: a control has to be forgotten before its Control goes
// away, or ControlOf would hand out a dangling pointer.
struct ControlRegistry {
  std::map<HWND, Control*> controls;
};

std::map<HWND, Control*>& Controls() { return Registry<ControlRegistry>().controls; }

// The font is the dialog's, so row heights, caret positions and text widths all follow from it.
HFONT FontOf(const Control& c) { return DialogFont(DialogOf(c.dialog)); }

// --- Lists, shared by list boxes and open drop-down lists ---

RECT ListArea(const Control& c) {
  // An open list has a one-pixel frame, a list box a two-pixel sunken edge. The one pixel at top
  // and bottom is the 2 that DroppedRect adds to its height.
  if (c.kind == Control::Kind::DropDownList) {
    RECT r = DroppedRect(c);
    return gfx::Inflate(r, -1, -1);
  }
  return gfx::Inflate(c.rect, -2, -2);
}

// Counts whole rows only, and at least one, so scrolling works even in a tiny box. An area 75 high
// with rows of 14 gives 5; the cut-off sixth row is still painted and can be clicked.
int Visible(const Control& c) {
  const RECT a = ListArea(c);
  return std::max(1, static_cast<int>((a.bottom - a.top) / ItemHeight(c)));
}

bool HasScrollBar(const Control& c) { return static_cast<int>(c.list.items.size()) > Visible(c); }

// Does not ask whether there is a bar: callers check HasScrollBar first.
RECT ScrollBarRect(const Control& c) {
  const RECT a = ListArea(c);
  return {a.right - gfx::kScrollWidth, a.top, a.right, a.bottom};
}

// Where rows are drawn and hit; the strip under the scroll bar is left out, so a click there never
// picks an entry.
RECT ItemsRect(const Control& c) {
  RECT a = ListArea(c);
  if (HasScrollBar(c)) a.right -= gfx::kScrollWidth;
  return a;
}

// The last page stays full: 20 entries with 5 visible allow a top from 0 to 15. A list that fits,
// or is empty, goes back to 0.
void ClampTop(Control& c) {
  const int maxTop = std::max(0, static_cast<int>(c.list.items.size()) - Visible(c));
  c.list.top = std::clamp(c.list.top, 0, maxTop);
}

// Scrolls no further than needed. With 5 rows visible and top 0, selecting entry 7 gives top 3,
// which shows 3 to 7. Without a selection the list stays where it is.
void ShowSelection(Control& c) {
  if (c.list.sel < 0) return;
  if (c.list.sel < c.list.top) c.list.top = c.list.sel;
  if (c.list.sel >= c.list.top + Visible(c)) c.list.top = c.list.sel - Visible(c) + 1;
  ClampTop(c);
}

void Glyph(HWND w, int kind, int x, int y, const RECT& clip) {
  // Kind 0 draws nothing, but PaintList still leaves the room for it, so the texts of a list with
  // glyphs stay in line.
  if (kind == 0) return;
  if (kind == 3) {  // a drive: a grey box with a green light
    gfx::Fill(w, {x, y + 3, x + 14, y + 10}, gfx::kFace, clip);
    gfx::Frame(w, {x, y + 3, x + 14, y + 10}, gfx::kDark, clip);
    gfx::Fill(w, {x + 2, y + 7, x + 4, y + 8}, RGB(0, 160, 0), clip);
    return;
  }
  // A folder: a tab and a body in yellow, outlined; an open one shows its lighter inside.
  const COLORREF body = RGB(240, 200, 60), edge = RGB(120, 90, 0);
  gfx::Fill(w, {x, y + 1, x + 6, y + 3}, body, clip);
  gfx::Frame(w, {x, y + 1, x + 6, y + 4}, edge, clip);
  gfx::Fill(w, {x, y + 3, x + 14, y + 12}, body, clip);
  gfx::Frame(w, {x, y + 3, x + 14, y + 12}, edge, clip);
  if (kind == 2) gfx::Fill(w, {x + 2, y + 5, x + 12, y + 10}, RGB(255, 240, 170), clip);
}

// Draws from the top entry down to the first row that starts below the area. An open drop-down
// list comes here with focused false, so its selected row is coloured but gets no focus frame.
void PaintList(Control& c, const RECT& clip, bool focused) {
  HWND w = c.dialog;
  HFONT f = FontOf(c);
  const RECT items = ItemsRect(c);
  gfx::Fill(w, items, gfx::kWindow, clip);
  const int h = ItemHeight(c);
  const int th = gfx::Height(f);
  // The last row may be cut off; clipping to the rows' area keeps its text off the edge and the
  // scroll bar.
  RECT inner = clip;
  ClipRect(&inner, items);
  for (int i = c.list.top; i < static_cast<int>(c.list.items.size()); ++i) {
    const int y = items.top + (i - c.list.top) * h;
    if (y >= items.bottom) break;
    const RECT row{items.left, y, items.right, std::min(y + h, static_cast<int>(items.bottom))};
    const bool sel = i == c.list.sel;
    if (sel) gfx::Fill(w, row, gfx::kSelection, inner);
    int x = row.left + 2;
    // LB_ADDSTRING adds to the items alone, so indents and glyphs can be shorter than the items;
    // hence the index checks.
    if (i < static_cast<int>(c.list.indents.size())) x += c.list.indents[i] * 8;
    if (!c.list.glyphs.empty() && i < static_cast<int>(c.list.glyphs.size())) {
      Glyph(w, c.list.glyphs[i], x, y + (h - 13) / 2, inner);
      x += 18;
    }
    gfx::Text(w, f, x, y + (h - th) / 2, c.list.items[i], sel ? gfx::kSelectedText : gfx::kText, inner);
    if (sel && focused) gfx::FocusFrame(w, row, inner);
  }
  // With no entry to frame, the focus is shown where the first row would be.
  if (c.list.items.empty() && focused) gfx::FocusFrame(w, {items.left, items.top, items.right, items.top + h}, inner);
  if (HasScrollBar(c))
    gfx::VScrollBar(w, ScrollBarRect(c), c.list.top, static_cast<int>(c.list.items.size()), Visible(c), clip);
}

// Gives -1 outside the rows, on the scroll bar and below the last entry. With top 3 and rows of
// 14, a point 30 pixels down is entry 3 + 2 = 5.
int ItemAt(const Control& c, int x, int y) {
  const RECT items = ItemsRect(c);
  if (!Contains(items, x, y)) return -1;
  const int i = c.list.top + (y - items.top) / ItemHeight(c);
  return i < static_cast<int>(c.list.items.size()) ? i : -1;
}

// Callers may pass an index past either end: it is clamped, so Up on the first entry changes
// nothing and sends no notice. An empty list is left alone.
void Select(Control& c, int i, bool notify) {
  if (c.list.items.empty()) return;
  i = std::clamp(i, 0, static_cast<int>(c.list.items.size()) - 1);
  if (i == c.list.sel) return;
  c.list.sel = i;
  ShowSelection(c);
  Redraw(c);
  // Sent last, because the dialog's handler runs inside this call and should find the new
  // selection in place.
  if (notify) Notify(c, c.kind == Control::Kind::ListBox ? LBN_SELCHANGE : CBN_SELCHANGE);
}

// Returns true when the pointer is on the scroll bar (and has acted on it).
bool ScrollMouse(Control& c, UINT msg, int x, int y) {
  if (!HasScrollBar(c)) return false;
  const RECT bar = ScrollBarRect(c);
  const int total = static_cast<int>(c.list.items.size()), vis = Visible(c);
  if (msg == WM_MOUSEMOVE) {
    // A move belongs to the bar only during a drag, but then wherever the pointer is, so a drag
    // goes on when it strays off the bar.
    if (!c.list.draggingThumb) return false;
    c.list.top = gfx::VScrollTopFor(bar, y - c.list.thumbGrab, total, vis);
    Redraw(c);
    return true;
  }
  if (msg == WM_LBUTTONUP) {
    // A release is claimed only when it ends a drag; otherwise the caller handles it, as a
    // drop-down list does to pick an entry.
    const bool was = c.list.draggingThumb;
    c.list.draggingThumb = false;
    return was;
  }
  if (!Contains(bar, x, y)) return false;
  const gfx::ScrollParts p = gfx::VScrollLayout(bar, c.list.top, total, vis);
  // The arrows move one row, the track above or below the thumb moves a page of visible rows.
  if (Contains(p.up, x, y)) --c.list.top;
  else if (Contains(p.down, x, y)) ++c.list.top;
  else if (Contains(p.thumb, x, y)) {
    c.list.draggingThumb = true;
    // Remembers where in the thumb it was gripped; taking this off the pointer's y while dragging
    // keeps the thumb from jumping to the pointer.
    c.list.thumbGrab = y - p.thumb.top;
  } else if (y < p.thumb.top) c.list.top -= vis;
  else c.list.top += vis;
  // The steps above may overshoot: the up arrow at top 0 gives -1, which becomes 0 again here.
  ClampTop(c);
  Redraw(c);
  return true;
}

// --- Edit boxes ---

RECT EditInner(const Control& c) { return gfx::Inflate(c.rect, -2, -2); }

// The x of the gap before character at, found by measuring the text in front of it. With a box at
// 10, a prefix 40 wide and scroll 8, it is 10 + 2 + 3 + 40 - 8 = 47.
int CaretX(const Control& c, size_t at) {
  return EditInner(c).left + kEditMargin + gfx::Width(FontOf(c), std::string_view(c.text).substr(0, at)) -
         c.edit.scroll;
}

// Looks for the nearest gap between characters, not the character hit. With gaps at 15, 21 and 29,
// x 24 gives 1; on a tie the earlier gap wins. Points beyond the text give its start or end.
size_t CharAt(const Control& c, int x) {
  size_t best = 0;
  int bestDist = 1 << 30;
  for (size_t i = 0; i <= c.text.size(); ++i) {
    const int d = std::abs(CaretX(c, i) - x);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// The width left for text: a box 100 wide has 100 - 4 - 6 = 90.
int TextRoom(const Control& c) {
  const RECT in = EditInner(c);
  return (in.right - in.left) - 2 * kEditMargin;
}

// Keeps edit.scroll, the pixels of text hidden at the left, so that the caret is in view. With
// room 90, a caret at 120 and scroll 0 gives scroll 30, the caret at the right edge. A caret at
// 100 under scroll 150 gives 70, which leaves a third of the room visible before it.
void KeepCaretShown(Control& c) {
  if (!c.edit.autoHScroll) {
    c.edit.scroll = 0;
    return;
  }
  const int room = TextRoom(c);
  const int at = gfx::Width(FontOf(c), std::string_view(c.text).substr(0, c.edit.caret));
  if (at - c.edit.scroll > room) c.edit.scroll = at - room;
  if (at - c.edit.scroll < 0) c.edit.scroll = std::max(0, at - room / 3);
}

// Ends a change made by typing or deleting. The scroll is settled before the repaint, and the
// dialog hears of it last, with the new text in place. WM_SETTEXT does not come through here and
// so sends no EN_CHANGE.
void EditChanged(Control& c) {
  KeepCaretShown(c);
  Redraw(c);
  Notify(c, EN_CHANGE);
}

// The selection runs between anchor and caret, in either order. Only text and caret change here;
// the caller follows with EditChanged.
void DeleteSelection(Control& c) {
  const size_t a = std::min(c.edit.caret, c.edit.anchor), b = std::max(c.edit.caret, c.edit.anchor);
  c.text.erase(a, b - a);
  c.edit.caret = c.edit.anchor = a;
}

void EditChar(Control& c, char ch) {
  if (ch == '\b') {
    // Without a selection, the character before the caret is made one and then deleted like any
    // other. At the start of the text there is nothing to take, and no notice is sent.
    if (c.edit.caret == c.edit.anchor && c.edit.caret > 0) c.edit.anchor = c.edit.caret - 1;
    if (c.edit.caret == c.edit.anchor) return;
    DeleteSelection(c);
    EditChanged(c);
    return;
  }
  if (ch == 1) {  // Ctrl+A selects everything
    c.edit.anchor = 0;
    c.edit.caret = c.text.size();
    KeepCaretShown(c);
    Redraw(c);
    return;
  }
  // Drops control characters such as Tab, Enter and Escape. The cast matters: where char is
  // signed, bytes from 128 up would be negative and be dropped too.
  if (static_cast<unsigned char>(ch) < 32 || ch == 127) return;
  // Tried on a copy, so a refused character leaves text and selection untouched. The typed
  // character replaces the selection before the limit is checked: 8 characters with 2 selected
  // become 7, which a limit of 8 allows.
  std::string after = c.text;
  const size_t a = std::min(c.edit.caret, c.edit.anchor), b = std::max(c.edit.caret, c.edit.anchor);
  after.replace(a, b - a, 1, ch);
  // A box that does not scroll takes no more than it can show, and none more than its limit.
  if ((!c.edit.autoHScroll && gfx::Width(FontOf(c), after) > TextRoom(c)) ||
      (c.edit.limit > 0 && after.size() > c.edit.limit)) {
    MessageBeep(MB_OK);
    return;
  }
  c.text = after;
  c.edit.caret = c.edit.anchor = a + 1;
  EditChanged(c);
}

// A double click: the word under the caret, everything between two blanks.
void SelectWord(Control& c) {
  // In "one two" with the caret at 5 this selects 4 to 7. A caret just behind a word takes that
  // word; between two blanks the selection stays empty.
  size_t a = std::min(c.edit.caret, c.text.size()), b = a;
  while (a > 0 && c.text[a - 1] != ' ') --a;
  while (b < c.text.size() && c.text[b] != ' ') ++b;
  c.edit.anchor = a;
  c.edit.caret = b;
}

// Moves the caret or deletes forward; returns false for a key it has no use for.
bool EditKey(Control& c, UINT vk) {
  const bool shift = P().keyState[VK_SHIFT];
  size_t to = c.edit.caret;
  switch (vk) {
    case VK_LEFT: to = c.edit.caret > 0 ? c.edit.caret - 1 : 0; break;
    case VK_RIGHT: to = std::min(c.text.size(), c.edit.caret + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = c.text.size(); break;
    case VK_DELETE:
      // Delete mirrors Backspace: with nothing selected, the character after the caret becomes the
      // selection.
      if (c.edit.caret == c.edit.anchor && c.edit.caret < c.text.size()) c.edit.anchor = c.edit.caret + 1;
      if (c.edit.caret != c.edit.anchor) {
        DeleteSelection(c);
        EditChanged(c);
      }
      return true;
    default: return false;
  }
  // With a selection and no Shift, the arrows go to its near end instead of one step on: with 2 to
  // 5 selected, Left goes to 2 and Right to 5.
  if (!shift && c.edit.caret != c.edit.anchor && (vk == VK_LEFT || vk == VK_RIGHT))
    to = vk == VK_LEFT ? std::min(c.edit.caret, c.edit.anchor) : std::max(c.edit.caret, c.edit.anchor);
  c.edit.caret = to;
  // With Shift the anchor stays put and the selection grows or shrinks; without it the anchor
  // follows and the selection is gone.
  if (!shift) c.edit.anchor = to;
  KeepCaretShown(c);
  Redraw(c);
  return true;
}

void PaintEdit(Control& c, const RECT& clip, bool focused) {
  HWND w = c.dialog;
  HFONT f = FontOf(c);
  gfx::Fill(w, c.rect, c.enabled ? gfx::kWindow : gfx::kFace, clip);
  gfx::Sunken(w, c.rect, clip);
  RECT in = EditInner(c);
  RECT inner = clip;
  if (!ClipRect(&inner, in)) return;
  const int th = gfx::Height(f);
  const int y = in.top + (in.bottom - in.top - th) / 2;
  const int x = in.left + kEditMargin - c.edit.scroll;
  const COLORREF ink = c.enabled ? gfx::kText : gfx::kGrayText;
  const size_t a = std::min(c.edit.caret, c.edit.anchor), b = std::max(c.edit.caret, c.edit.anchor);
  // A selection is shown only while the box has the focus, though it is kept when the focus
  // leaves.
  if (focused && a != b) {
    const int sx = CaretX(c, a), ex = CaretX(c, b);
    gfx::Text(w, f, x, y, c.text, ink, inner);
    RECT selRect{sx, y, ex, y + th};
    gfx::Fill(w, selRect, gfx::kSelection, inner);
    // The whole text is drawn a second time from the same x, clipped to the selection. Drawing
    // just the selected part could shift its letters against the first pass.
    RECT selClip = inner;
    if (ClipRect(&selClip, selRect)) gfx::Text(w, f, x, y, c.text, gfx::kSelectedText, selClip);
  } else {
    gfx::Text(w, f, x, y, c.text, ink, inner);
  }
  if (focused) {
    const int cx = CaretX(c, c.edit.caret);
    gfx::Fill(w, {cx, y, cx + 1, y + th}, gfx::kText, inner);
  }
}

// --- Buttons and texts ---

void PaintPush(Control& c, const RECT& clip, bool isDefault, bool focused) {
  HWND w = c.dialog;
  HFONT f = FontOf(c);
  RECT r = c.rect;
  gfx::Fill(w, r, gfx::kFace, clip);
  // The default button's dark frame takes one pixel all round, and everything below uses the
  // smaller rectangle.
  if (isDefault) {
    gfx::Frame(w, r, gfx::kDark, clip);
    r = gfx::Inflate(r, -1, -1);
  }
  // A held button looks pushed only while the pointer is over it, which shows that letting go
  // outside does nothing.
  const bool down = c.button.pressed && c.button.inside;
  if (down) gfx::Pushed(w, r, clip);
  else gfx::Raised(w, r, clip);
  // Measured without the mnemonic mark, which would make the text seem wider than it is drawn and
  // put it off centre.
  const std::string plain = gfx::StripMnemonic(c.text);
  const int tw = gfx::Width(f, plain), th = gfx::Height(f);
  const int tx = (r.left + r.right - tw) / 2 + (down ? 1 : 0);
  const int ty = (r.top + r.bottom - th) / 2 + (down ? 1 : 0);
  RECT inner = clip;
  if (!ClipRect(&inner, gfx::Inflate(r, -2, -2))) return;
  if (c.enabled) gfx::MnemonicText(w, f, tx, ty, c.text, gfx::kText, inner);
  else gfx::EtchedText(w, f, tx, ty, c.text, inner);
  if (focused) {
    RECT fr{tx - 3, ty, tx + tw + 3, ty + th};
    // A long text must not push the focus frame over the button's edge.
    ClipRect(&fr, gfx::Inflate(r, -3, -3));
    gfx::FocusFrame(w, fr, clip);
  }
}

void PaintCheck(Control& c, const RECT& clip, bool focused) {
  HWND w = c.dialog;
  HFONT f = FontOf(c);
  gfx::Fill(w, c.rect, gfx::kFace, clip);
  const int th = gfx::Height(f);
  const int by = (c.rect.top + c.rect.bottom - kCheckSide) / 2;
  const RECT box{c.rect.left, by, c.rect.left + kCheckSide, by + kCheckSide};
  // The box turns grey while held, the check box's counterpart to a pushed button.
  gfx::Fill(w, box, c.button.pressed && c.button.inside ? gfx::kFace : gfx::kWindow, clip);
  gfx::Sunken(w, box, clip);
  if (c.button.checked) gfx::Tick(w, box.left + 3, box.top + 3, c.enabled ? gfx::kText : gfx::kGrayText, clip);
  const int tx = box.right + 4, ty = (c.rect.top + c.rect.bottom - th) / 2;
  // The fills may cover the whole rectangle, but a label too long for it is cut at its edge.
  RECT inner = clip;
  ClipRect(&inner, c.rect);
  if (c.enabled) gfx::MnemonicText(w, f, tx, ty, c.text, gfx::kText, inner);
  else gfx::EtchedText(w, f, tx, ty, c.text, inner);
  if (focused) {
    const int tw = gfx::Width(f, gfx::StripMnemonic(c.text));
    gfx::FocusFrame(w, {tx - 2, ty, std::min(tx + tw + 2, static_cast<int>(c.rect.right)), ty + th}, clip);
  }
}

void PaintStatic(Control& c, const RECT& clip) {
  HWND w = c.dialog;
  HFONT f = FontOf(c);
  gfx::Fill(w, c.rect, gfx::kFace, clip);
  if (c.kind == Control::Kind::Icon) {
    // An icon control without an icon yet shows just the face colour.
    if (c.icon != nullptr) DrawIconOn(w, c.rect.left, c.rect.top, c.icon, clip);
    return;
  }
  RECT inner = clip;
  if (!ClipRect(&inner, c.rect)) return;
  const int width = c.rect.right - c.rect.left;
  const int th = gfx::Height(f);
  int y = c.rect.top;
  // Each wrapped line is placed by itself, so centred and right-aligned texts work line by line.
  // Lines that fall below the rectangle are clipped away.
  for (const std::string& line : gfx::Wrap(f, c.text, width)) {
    const int lw = gfx::Width(f, gfx::StripMnemonic(line));
    int x = c.rect.left;
    if (c.kind == Control::Kind::CText) x += (width - lw) / 2;
    else if (c.kind == Control::Kind::RText) x = c.rect.right - lw;
    if (c.enabled) gfx::MnemonicText(w, f, x, y, line, gfx::kText, inner);
    else gfx::EtchedText(w, f, x, y, line, inner);
    y += th;
  }
}

// --- Drop-down lists ---

RECT DropButton(const Control& c) {
  const RECT in = gfx::Inflate(c.rect, -2, -2);
  return {in.right - gfx::kScrollWidth, in.top, in.right, in.bottom};
}

void PaintCombo(Control& c, const RECT& clip, bool focused) {
  HWND w = c.dialog;
  HFONT f = FontOf(c);
  gfx::Fill(w, c.rect, gfx::kWindow, clip);
  gfx::Sunken(w, c.rect, clip);
  const RECT button = DropButton(c);
  gfx::Fill(w, button, gfx::kFace, clip);
  if (c.list.dropped) gfx::Pushed(w, button, clip);
  else gfx::Raised(w, button, clip);
  gfx::Arrow(w, c.list.dropped ? gfx::Offset(button, 1, 1) : button, 0, c.enabled ? gfx::kText : gfx::kGrayText, clip);
  const RECT in = gfx::Inflate(c.rect, -2, -2);
  RECT field{in.left + 1, in.top + 1, button.left - 1, in.bottom - 1};
  RECT inner = clip;
  if (!ClipRect(&inner, field)) return;
  const int th = gfx::Height(f);
  // While the list is open the highlight is in the list, so the field is drawn plain.
  const bool highlight = focused && !c.list.dropped;
  if (highlight) gfx::Fill(w, field, gfx::kSelection, inner);
  // The field follows list.sel, so with the list open it shows the entry under the pointer.
  // Without a selection it stays blank.
  if (c.list.sel >= 0 && c.list.sel < static_cast<int>(c.list.items.size()))
    gfx::Text(w, f, field.left + 2, (field.top + field.bottom - th) / 2, c.list.items[c.list.sel],
              highlight ? gfx::kSelectedText : (c.enabled ? gfx::kText : gfx::kGrayText), inner);
  if (highlight) gfx::FocusFrame(w, field, inner);
}

void PaintDropped(Control& c, const RECT& clip) {
  const RECT r = DroppedRect(c);
  gfx::Frame(c.dialog, r, gfx::kDark, clip);
  PaintList(c, clip, false);
}

// An empty list does not open. The selection is saved so that CloseDropDown can restore it or tell
// whether it changed.
void OpenDropDown(Control& c) {
  if (c.list.dropped || c.list.items.empty()) return;
  // Set before Redraw, whose area takes in the list only when it is marked as dropped.
  c.list.dropped = true;
  c.list.selBeforeDrop = c.list.sel;
  ShowSelection(c);
  Redraw(c);
}

}  // namespace

// Null for a handle that is no registered control, which ControlWndProc relies on.
Control* ControlOf(HWND hwnd) {
  auto it = Controls().find(hwnd);
  return it != Controls().end() ? it->second : nullptr;
}

void RegisterControl(Control* c) { Controls()[c->hwnd] = c; }
void ForgetControl(Control* c) { Controls().erase(c->hwnd); }

bool IsPushButton(const Control& c) {
  return c.kind == Control::Kind::PushButton || c.kind == Control::Kind::DefPushButton;
}

bool IsButton(const Control& c) { return IsPushButton(c) || c.kind == Control::Kind::AutoCheckBox; }

// A disabled control refuses the focus whatever its kind; texts and icons refuse it even when
// enabled.
bool TakesFocus(const Control& c) {
  if (!c.enabled) return false;
  switch (c.kind) {
    case Control::Kind::LText:
    case Control::Kind::CText:
    case Control::Kind::RText:
    case Control::Kind::Icon: return false;
    default: return true;
  }
}

int ItemHeight(const Control& c) { return gfx::Height(FontOf(c)) + 1; }

// droppedHeight counts the field too. With a field of 20, droppedHeight 100 and rows of 14, 80 is
// left, room for 78 / 14 = 5 rows, so h is 72; with 3 entries it is 44. The place thus changes
// with the number of entries.
RECT DroppedRect(const Control& c) {
  const int field = c.rect.bottom - c.rect.top;
  const int wanted = std::max(ItemHeight(c) + 2, c.list.droppedHeight - field);
  // As many whole entries as the height allows, and never more than there are.
  const int rows = std::max(1, std::min((wanted - 2) / ItemHeight(c), static_cast<int>(c.list.items.size())));
  const int h = rows * ItemHeight(c) + 2;
  RECT below{c.rect.left, c.rect.bottom, c.rect.right, c.rect.bottom + h};
  RECT client{};
  GetClientRect(c.dialog, &client);
  // Opens upward only when it does not fit below and does fit above; when neither has room it
  // stays below and is cut off by the window.
  if (below.bottom > client.bottom && c.rect.top - h >= 0)
    return {c.rect.left, c.rect.top - h, c.rect.right, c.rect.top};
  return below;
}

// The area the control covers now, open list included: what has to be repainted.
RECT Extent(const Control& c) {
  if (!c.list.dropped) return c.rect;
  const RECT d = DroppedRect(c);
  return {std::min(c.rect.left, d.left), std::min(c.rect.top, d.top), std::max(c.rect.right, d.right),
          std::max(c.rect.bottom, d.bottom)};
}

// Only marks the area; painting comes later. No erasing is asked for, since each control fills its
// own background.
void Redraw(const Control& c) {
  RECT r = Extent(c);
  InvalidateRect(c.dialog, &r, FALSE);
}

// The id goes in the low word and the code in the high one: id 5 with code 1 gives 0x00010005. The
// send returns only after the dialog has handled it, so callers finish their own changes first.
void Notify(const Control& c, WORD code) {
  SendMessage(c.dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(c.id)) | static_cast<WPARAM>(code) << 16,
              reinterpret_cast<LPARAM>(c.hwnd));
}

void ClickButton(Control& c) {
  if (c.kind == Control::Kind::AutoCheckBox) {
    // Toggled before the notice, so a handler that asks BM_GETCHECK gets the new state.
    c.button.checked = !c.button.checked;
    Redraw(c);
  }
  Notify(c, BN_CLICKED);
}

// With keep, the selection made while open stands, and one CBN_SELCHANGE is sent if it differs
// from the one at opening; without it the old one returns silently. Opened on 2 and moved to 5, it
// reports 5 once or goes back to 2.
void CloseDropDown(Control& c, bool keep) {
  if (!c.list.dropped) return;
  // Taken while still open: afterwards Extent is the field alone, and the list would stay on the
  // screen.
  const RECT was = Extent(c);
  c.list.dropped = false;
  // Erases as well, because the list lay over parts of the dialog this control does not paint.
  InvalidateRect(c.dialog, &was, TRUE);
  if (!keep) c.list.sel = c.list.selBeforeDrop;
  else if (c.list.sel != c.list.selBeforeDrop) Notify(c, CBN_SELCHANGE);
}

void PaintControl(Control& c, bool isDefault, bool focused, const RECT& clip) {
  switch (c.kind) {
    case Control::Kind::PushButton:
    case Control::Kind::DefPushButton: PaintPush(c, clip, isDefault, focused); break;
    case Control::Kind::AutoCheckBox: PaintCheck(c, clip, focused); break;
    case Control::Kind::Edit: PaintEdit(c, clip, focused); break;
    case Control::Kind::ListBox:
      gfx::Fill(c.dialog, c.rect, gfx::kWindow, clip);
      gfx::Sunken(c.dialog, c.rect, clip);
      PaintList(c, clip, focused);
      break;
    case Control::Kind::DropDownList:
      PaintCombo(c, clip, focused);
      // The open list is drawn straight onto the dialog, so anything painted there later would
      // cover it.
      if (c.list.dropped) PaintDropped(c, clip);
      break;
    default: PaintStatic(c, clip); break;
  }
}

void ControlMouse(Control& c, UINT msg, int x, int y) {
  switch (c.kind) {
    case Control::Kind::PushButton:
    case Control::Kind::DefPushButton:
    case Control::Kind::AutoCheckBox: {
      const bool in = Contains(c.rect, x, y);
      if (msg == WM_LBUTTONDOWN) {
        c.button.pressed = true;
        c.button.inside = true;
      } else if (msg == WM_MOUSEMOVE) {
        // Repaints only when the pointer crosses the button's edge, not on every move.
        if (!c.button.pressed || in == c.button.inside) return;
        c.button.inside = in;
      } else if (msg == WM_LBUTTONUP) {
        if (!c.button.pressed) return;
        // The button is up again before the click is reported, so the dialog's handler never finds
        // it still held.
        c.button.pressed = false;
        Redraw(c);
        if (in) ClickButton(c);
        return;
      }
      Redraw(c);
      return;
    }
    case Control::Kind::Edit: {
      if (msg == WM_LBUTTONUP) return;
      if (msg == WM_MOUSEMOVE && !(P().buttons & MK_LBUTTON)) return;
      // A drag moves only the caret; the anchor stays where the press put it, and the text between
      // is selected.
      c.edit.caret = CharAt(c, x);
      if (msg == WM_LBUTTONDOWN) {
        const uint32_t now = GetTickCount();
        const int at = static_cast<int>(c.edit.caret);
        // Edit boxes use lastClickItem for the caret position: two quick presses at different
        // characters are no double click.
        const bool twice = at == c.list.lastClickItem && now - c.list.lastClickTime <= kDoubleClickMs;
        // Cleared after a double click, so that a quick third press starts a new count.
        c.list.lastClickItem = twice ? -1 : at;
        c.list.lastClickTime = now;
        if (twice) {
          SelectWord(c);
        } else if (!P().keyState[VK_SHIFT]) {
          // With Shift held the anchor is left alone, so the press extends the selection.
          c.edit.anchor = c.edit.caret;
        }
      }
      KeepCaretShown(c);
      Redraw(c);
      return;
    }
    case Control::Kind::ListBox: {
      // Asked first, so that a thumb dragged across the rows does not select them and its release
      // is not lost.
      if (ScrollMouse(c, msg, x, y)) return;
      if (msg == WM_LBUTTONUP) return;
      if (msg == WM_MOUSEMOVE && !(P().buttons & MK_LBUTTON)) return;
      const int i = ItemAt(c, x, y);
      // Outside the rows a press or drag changes nothing; in particular it does not scroll the
      // list.
      if (i < 0) return;
      Select(c, i, true);
      if (msg == WM_LBUTTONDOWN) {
        const uint32_t now = GetTickCount();
        const bool twice = i == c.list.lastClickItem && now - c.list.lastClickTime <= kDoubleClickMs;
        c.list.lastClickItem = twice ? -1 : i;
        c.list.lastClickTime = now;
        // The dialog has already had LBN_SELCHANGE if the selection moved, so its double-click
        // handler can rely on the selection.
        if (twice) Notify(c, LBN_DBLCLK);
      }
      return;
    }
    case Control::Kind::DropDownList: {
      if (!c.list.dropped) {
        if (msg == WM_LBUTTONDOWN && Contains(c.rect, x, y)) OpenDropDown(c);
        return;
      }
      if (ScrollMouse(c, msg, x, y)) return;
      const int i = ItemAt(c, x, y);
      if (msg == WM_MOUSEMOVE) {
        // The highlight follows the pointer without a notice; the dialog hears of the choice when
        // the list closes.
        if (i >= 0 && i != c.list.sel) {
          c.list.sel = i;
          Redraw(c);
        }
        return;
      }
      // A press on the field, or below on anything outside the list, closes it and restores the
      // old selection.
      if (msg == WM_LBUTTONDOWN && Contains(c.rect, x, y)) {
        CloseDropDown(c, false);
        return;
      }
      if (msg == WM_LBUTTONDOWN && !Contains(DroppedRect(c), x, y)) {
        CloseDropDown(c, false);
        return;
      }
      // The choice falls on release, so both ways work: press the field, drag to an entry and let
      // go, or click twice. The release that ends the opening click is over no row and leaves the
      // list open.
      if (msg == WM_LBUTTONUP && i >= 0) {
        c.list.sel = i;
        CloseDropDown(c, true);
      }
      return;
    }
    default: return;
  }
}

void ControlWheel(Control& c, int delta) {
  if (c.kind != Control::Kind::ListBox && !(c.kind == Control::Kind::DropDownList && c.list.dropped)) return;
  // Three rows for each 120 of delta, upward when positive: 240 moves up 6 rows. The division
  // comes first, so less than 120 moves nothing.
  c.list.top -= delta / 120 * 3;
  ClampTop(c);
  Redraw(c);
}

LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Control* c = ControlOf(hwnd);
  if (c == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  const bool list = c->kind == Control::Kind::ListBox || c->kind == Control::Kind::DropDownList;
  // Only a cast: lParam is a text just for the messages that say so, and is not read for the
  // others.
  const auto text = reinterpret_cast<const char*>(lParam);
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusMoved(c->dialog, msg == WM_SETFOCUS ? hwnd : nullptr);
      if (msg == WM_KILLFOCUS) {
        // Losing the focus calls off a button held with Space or the mouse: the later release
        // finds it not pressed and does not click.
        c->button.pressed = false;
        if (c->kind == Control::Kind::DropDownList) CloseDropDown(*c, true);
      }
      Redraw(*c);
      return 0;
    case WM_SETTEXT:
      // A null text counts as empty. The edit limit is not applied here; it holds for typing only.
      c->text = text != nullptr ? text : "";
      c->edit.caret = c->edit.anchor = c->text.size();
      c->edit.scroll = 0;
      KeepCaretShown(*c);
      Redraw(*c);
      return TRUE;
    case WM_GETTEXT: {
      std::string t = c->text;
      if (list && c->kind == Control::Kind::DropDownList) t = c->list.sel >= 0 ? c->list.items[c->list.sel] : "";
      auto* buffer = reinterpret_cast<char*>(lParam);
      const int size = static_cast<int>(wParam);
      if (buffer == nullptr || size <= 0) return 0;
      // The size includes the terminating zero: "window" into a buffer of 5 gives "wind" and
      // returns 4.
      const int n = std::min(static_cast<int>(t.size()), size - 1);
      std::memcpy(buffer, t.data(), static_cast<size_t>(n));
      buffer[n] = '\0';
      return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c->text.size());
    case WM_ENABLE:
      c->enabled = wParam != 0;
      Redraw(*c);
      return 0;
    case BM_GETCHECK: return c->button.checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      c->button.checked = wParam == BST_CHECKED;
      Redraw(*c);
      return 0;
    case EM_GETSEL: {
      const auto a = static_cast<WORD>(std::min(c->edit.caret, c->edit.anchor)),
                 b = static_cast<WORD>(std::max(c->edit.caret, c->edit.anchor));
      return static_cast<LRESULT>(MAKELPARAM(a, b));
    }
    // Zero means no limit. Text already longer is kept, but typing cannot make it grow.
    case EM_LIMITTEXT: c->edit.limit = static_cast<size_t>(wParam); return 0;
    case EM_SETSEL: {
      const auto clampPos = [c](intptr_t v) {
        // A negative position means the end, so 0 and -1 select the whole text. Larger ones stop
        // at the end.
        return v < 0 ? c->text.size() : std::min(c->text.size(), static_cast<size_t>(v));
      };
      c->edit.anchor = clampPos(static_cast<intptr_t>(static_cast<int>(wParam)));
      c->edit.caret = clampPos(lParam);
      KeepCaretShown(*c);
      Redraw(*c);
      return 0;
    }
    // The combo box and list box messages share their cases, so either set works on either kind of
    // list; other controls answer CB_ERR.
    case CB_ADDSTRING:
    case LB_ADDSTRING:
      if (!list || text == nullptr) return CB_ERR;
      c->list.items.emplace_back(text);
      Redraw(*c);
      return static_cast<LRESULT>(c->list.items.size() - 1);
    case CB_RESETCONTENT:
    case LB_RESETCONTENT:
      c->list.items.clear();
      // Glyphs and indents go by item index, so they must go with the items or new entries would
      // get the old ones.
      c->list.glyphs.clear();
      c->list.indents.clear();
      c->list.sel = -1;
      c->list.top = 0;
      Redraw(*c);
      return 0;
    case CB_GETCOUNT:
    case LB_GETCOUNT: return list ? static_cast<LRESULT>(c->list.items.size()) : CB_ERR;
    case CB_GETCURSEL:
    case LB_GETCURSEL: return list ? c->list.sel : CB_ERR;
    case CB_SETCURSEL:
    case LB_SETCURSEL: {
      const int i = static_cast<int>(wParam);
      if (!list) return CB_ERR;
      // Any index out of range, -1 included, clears the selection. As a program's own change it
      // sends no notice.
      c->list.sel = i >= 0 && i < static_cast<int>(c->list.items.size()) ? i : -1;
      ShowSelection(*c);
      Redraw(*c);
      return c->list.sel;
    }
    case CB_GETLBTEXT:
    case LB_GETTEXT: {
      const int i = static_cast<int>(wParam);
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!list || i < 0 || i >= static_cast<int>(c->list.items.size()) || buffer == nullptr) return CB_ERR;
      // The message carries no size: the caller's buffer needs room for the entry and its
      // terminating zero.
      std::strcpy(buffer, c->list.items[i].c_str());
      return static_cast<LRESULT>(c->list.items[i].size());
    }
    case CB_SELECTSTRING: {
      if (!list || text == nullptr) return CB_ERR;
      // The first entry after the start that begins with the text, ignoring case.
      const int n = static_cast<int>(c->list.items.size());
      const int start = static_cast<int>(static_cast<intptr_t>(static_cast<int>(wParam)));
      const size_t len = std::strlen(text);
      for (int k = 1; k <= n; ++k) {
        // Starts behind the given entry and comes to it last: of 4 entries, start 2 tries 3, 0, 1,
        // 2, and start -1 tries 0 to 3. An empty list never gets here, so n is not zero.
        const int i = ((start < 0 ? -1 : start) + k) % n;
        const std::string& s = c->list.items[i];
        if (s.size() >= len && strncasecmp(s.c_str(), text, len) == 0) {
          c->list.sel = i;
          ShowSelection(*c);
          Redraw(*c);
          return i;
        }
      }
      return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
      if (wParam != 0) OpenDropDown(*c);
      else CloseDropDown(*c, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->list.dropped ? TRUE : FALSE;
    case LB_GETTOPINDEX: return c->list.top;
    case WM_KEYDOWN: {
      const UINT vk = static_cast<UINT>(wParam);
      if (c->kind == Control::Kind::Edit) {
        EditKey(*c, vk);
        return 0;
      }
      if (IsButton(*c)) {
        // Key repeat finds the button already pressed and does nothing; the click comes with
        // WM_KEYUP.
        if (vk == VK_SPACE && !c->button.pressed) {
          c->button.pressed = c->button.inside = true;
          Redraw(*c);
        }
        return 0;
      }
      if (!list) return 0;
      // Bit 29 of a key message's lParam tells that Alt is down.
      const bool alt = (lParam & (1 << 29)) != 0;
      if (c->kind == Control::Kind::DropDownList && (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP)))) {
        if (c->list.dropped) CloseDropDown(*c, true);
        else OpenDropDown(*c);
        return 0;
      }
      // In an open list the keys move the selection silently, and CloseDropDown reports the
      // outcome once.
      const bool quiet = c->kind == Control::Kind::DropDownList && c->list.dropped;
      const int n = static_cast<int>(c->list.items.size());
      switch (vk) {
        case VK_UP: Select(*c, c->list.sel < 0 ? 0 : c->list.sel - 1, !quiet); break;
        case VK_DOWN: Select(*c, c->list.sel + 1, !quiet); break;
        case VK_HOME: Select(*c, 0, !quiet); break;
        case VK_END: Select(*c, n - 1, !quiet); break;
        // A page keeps one row in common: with 5 visible and entry 7 selected, Page Up goes to 3
        // and Page Down to 11. Select clamps what goes past the ends.
        case VK_PRIOR: Select(*c, c->list.sel - Visible(*c) + 1, !quiet); break;
        case VK_NEXT: Select(*c, c->list.sel + Visible(*c) - 1, !quiet); break;
        default:
          // Letter and digit key codes equal their capital ASCII characters. The search starts
          // behind the selection and wraps, so pressing a key again steps through the entries that
          // begin with it.
          if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
            const char want = static_cast<char>(std::tolower(static_cast<int>(vk)));
            for (int k = 1; k <= n; ++k) {
              const int i = ((c->list.sel < 0 ? -1 : c->list.sel) + k) % n;
              if (!c->list.items[i].empty() && std::tolower(static_cast<unsigned char>(c->list.items[i][0])) == want) {
                Select(*c, i, !quiet);
                break;
              }
            }
          }
      }
      return 0;
    }
    case WM_KEYUP:
      // Clicks only when the press is still on; losing the focus in between has cleared it.
      if (IsButton(*c) && wParam == VK_SPACE && c->button.pressed) {
        c->button.pressed = false;
        Redraw(*c);
        ClickButton(*c);
      }
      return 0;
    case WM_CHAR:
      if (c->kind == Control::Kind::Edit) EditChar(*c, static_cast<char>(wParam));
      return 0;
    // The high word is signed: 0xFF88 has to become -120, or turning down would scroll far up.
    case WM_MOUSEWHEEL: ControlWheel(*c, static_cast<int16_t>(HIWORD(wParam))); return 0;
    case WM_SYSKEYDOWN:
      // Alt+Down and Alt+Up open and close a drop-down list, as F4 does.
      if (c->kind == Control::Kind::DropDownList && (wParam == VK_DOWN || wParam == VK_UP)) {
        if (c->list.dropped) CloseDropDown(*c, true);
        else OpenDropDown(*c);
        return 0;
      }
      // Other Alt keys go on to the dialog.
      return SendMessage(c->dialog, msg, wParam, lParam);
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // Alt+F4 and the like are the box's, not the control's.
      return SendMessage(c->dialog, msg, wParam, lParam);
    // Swallowed, so that the default handling does not close a single control.
    case WM_CLOSE: return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
