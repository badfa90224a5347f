/*
 * Keeps menus as trees of items, draws the bar and the pop-ups straight into the window's pixels,
 * and works a menu in a message loop of its own. LoadMenu parses a resource, Build makes the tree,
 * and Register enters each menu of it in the set of live handles that the other functions check.
 * DefMenuMessage starts a Tracker on a bar click, Alt, F10 or Alt with a letter; the chosen id is
 * then posted to the window as WM_COMMAND. Each pop-up saves the pixels it covers, so pop-ups must
 * be taken off in the reverse order of opening, and before the program draws.
 */
#include "platform/boxes/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/boxes/resdesc.h"
#include "platform/draw/gfx.h"
#include "platform/draw/text.h"
#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/sound.h"
#include "resources/resources.h"

// Owns its sub-menus through subs, while Item::sub merely points at one of them. They are held by
// pointer so that handles stay valid when the vector grows.
struct MenuHandle {
  struct Item {
    std::string text;
    UINT id = 0;
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
    HMENU sub = nullptr;
    bool separator = false;
  };
  std::vector<Item> items;
  std::vector<std::unique_ptr<MenuHandle>> subs;
};

namespace {

constexpr int kBarPad = 7;  // either side of a bar item's text
constexpr int kBarLeft = 2;
constexpr int kItemPad = 3;      // above and below a pop-up item's text
constexpr int kCheckWidth = 18;  // the pop-up's left margin, where check marks go
constexpr int kArrowWidth = 18;  // the right margin, where a sub-menu's arrow goes
constexpr int kSeparator = 8;
constexpr int kPopupFrame = 3;

struct MenuRegistry {
  std::set<HMENU> menus;                           // every live menu, pop-ups included
  std::vector<std::unique_ptr<MenuHandle>> roots;  // the loaded menus, owned until destroyed
};

std::set<HMENU>& LiveMenus() { return Registry<MenuRegistry>().menus; }

// Looks the pointer up without following it, so a handle to a destroyed menu can be tested too.
bool Live(HMENU m) { return m != nullptr && LiveMenus().count(m) != 0; }

// Sub-menus get entries of their own, so a handle from GetSubMenu passes Live like a loaded menu.
void Register(HMENU m) {
  LiveMenus().insert(m);
  for (auto& s : m->subs) Register(s.get());
}

// Walks the tree, so it has to run before the menu is freed.
void Unregister(HMENU m) {
  LiveMenus().erase(m);
  for (auto& s : m->subs) Unregister(s.get());
}

void Build(MenuHandle* m, const std::vector<MenuTemplate>& items) {
  for (const MenuTemplate& t : items) {
    MenuHandle::Item it;
    it.text = t.text;
    it.id = t.id;
    // A separator is an entry that is no pop-up and has neither text nor id.
    it.separator = !t.popup && t.text.empty() && t.id == 0;
    if (t.checked) it.state |= MF_CHECKED;
    if (t.grayed) it.state |= MF_GRAYED;
    if (t.popup) {
      m->subs.push_back(std::make_unique<MenuHandle>());
      it.sub = m->subs.back().get();
      Build(it.sub, t.children);
    }
    m->items.push_back(std::move(it));
  }
}

// By position it looks at this menu alone and counts separators. By command it searches depth
// first and returns the first match; an item that opens a sub-menu is not matched by its own id.
// Null when the menu is not live or nothing matches. The pointer leads into the items vector.
MenuHandle::Item* Find(HMENU m, UINT item, UINT flags) {
  if (!Live(m)) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (auto& it : m->items) {
    if (it.sub != nullptr) {
      if (MenuHandle::Item* found = Find(it.sub, item, MF_BYCOMMAND)) return found;
    } else if (!it.separator && it.id == item) {
      return &it;
    }
  }
  return nullptr;
}

bool MenuContains(HMENU root, HMENU m) {
  if (root == m) return true;
  for (auto& s : root->subs)
    if (MenuContains(s.get(), m)) return true;
  return false;
}

// The changed menu may be a pop-up deep in a tree, so each bar whose tree holds it is repainted.
// Live comes first because MenuContains follows the pointer.
void RedrawBars(HMENU changed) {
  for (auto& w : P().windows)
    if (Live(w->menu) && MenuContains(w->menu, changed)) PaintMenuBar(w.get());
}

// Grey items can be highlighted but not chosen, so moving through a menu uses Selectable and
// choosing uses Choosable.
bool Selectable(const MenuHandle::Item& it) { return !it.separator; }
bool Choosable(const MenuHandle::Item& it) { return !it.separator && !(it.state & (MF_GRAYED | MF_DISABLED)); }

// --- The bar ---

std::vector<RECT> BarItems(HWND w) {
  std::vector<RECT> out;
  if (!Live(w->menu)) return out;
  HFONT f = gfx::UiFont();
  int x = kBarLeft;
  for (auto& it : w->menu->items) {
    // The mnemonic mark takes no room. A text 30 pixels wide gives an item of 44, so the first one
    // spans 2 to 46. Drawing and hit testing both use these rectangles.
    const int width = gfx::Width(f, gfx::StripMnemonic(it.text)) + 2 * kBarPad;
    out.push_back({x, 1, x + width, w->menuHeight - 1});
    x += width;
  }
  return out;
}

// selected is an index into the bar, or -1 for no highlight. If the menu is no longer live, the
// strip is left blank.
void DrawBar(HWND w, int selected) {
  if (LiveWindow(w) == nullptr || w->menuHeight == 0) return;
  const RECT bar{0, 0, w->surfaceWidth, w->menuHeight};
  gfx::Fill(w, bar, gfx::kFace, bar);
  if (!Live(w->menu)) return;
  HFONT f = gfx::UiFont();
  const std::vector<RECT> rects = BarItems(w);
  const int ty = (w->menuHeight - gfx::Height(f)) / 2;
  for (size_t i = 0; i < rects.size(); ++i) {
    const auto& it = w->menu->items[i];
    const bool sel = static_cast<int>(i) == selected;
    if (sel) gfx::Fill(w, rects[i], gfx::kSelection, bar);
    // Grey text is etched on the plain face but drawn flat on the highlight.
    if (it.state & (MF_GRAYED | MF_DISABLED)) {
      if (sel) gfx::MnemonicText(w, f, rects[i].left + kBarPad, ty, it.text, gfx::kGrayText, bar);
      else gfx::EtchedText(w, f, rects[i].left + kBarPad, ty, it.text, bar);
    } else {
      gfx::MnemonicText(w, f, rects[i].left + kBarPad, ty, it.text, sel ? gfx::kSelectedText : gfx::kText, bar);
    }
  }
}

// --- Pop-ups, drawn over the client area while the menu is worked ---

struct Popup {
  // Not owned; the registry keeps the menu.
  HMENU menu;
  RECT rect;  // framebuffer pixels
  int selected = -1;
  // The covered pixels, row by row. SaveUnder and RestoreUnder walk rect in the same order, so
  // rect must not change between them.
  std::vector<uint32_t> under;
};

int ItemHeight() { return gfx::Height(gfx::UiFont()) + 2 * kItemPad; }

// Rows differ in height, so the ones above are added up. With items 19 high, the row after one
// item and one separator starts 3 + 19 + 8 = 30 pixels below the pop-up's top.
int ItemTop(const Popup& p, int index) {
  int y = p.rect.top + kPopupFrame;
  for (int i = 0; i < index; ++i) y += p.menu->items[i].separator ? kSeparator : ItemHeight();
  return y;
}

RECT ItemRect(const Popup& p, int index) {
  const int top = ItemTop(p, index);
  const int h = p.menu->items[index].separator ? kSeparator : ItemHeight();
  return {p.rect.left + kPopupFrame, top, p.rect.right - kPopupFrame, top + h};
}

// The widest text sets the width: 60 pixels become 60 + 18 + 18 + 6 = 102.
SIZE PopupSize(HMENU m) {
  HFONT f = gfx::UiFont();
  int width = 0, height = 2 * kPopupFrame;
  for (auto& it : m->items) {
    width = std::max(width, gfx::Width(f, gfx::StripMnemonic(it.text)));
    height += it.separator ? kSeparator : ItemHeight();
  }
  return {width + kCheckWidth + kArrowWidth + 2 * kPopupFrame, height};
}

void DrawPopup(HWND w, const Popup& p) {
  const RECT& r = p.rect;
  HFONT f = gfx::UiFont();
  gfx::Fill(w, r, gfx::kFace, r);
  // The classic pop-up frame: light grey and black outside, white and grey inside.
  gfx::Frame(w, r, gfx::kDark, r);
  // The light lines go over the dark frame and stop one pixel short, so the top right and bottom
  // left corners stay dark.
  gfx::Fill(w, {r.left, r.top, r.right - 1, r.top + 1}, gfx::kLight, r);
  gfx::Fill(w, {r.left, r.top, r.left + 1, r.bottom - 1}, gfx::kLight, r);
  const RECT in = gfx::Inflate(r, -1, -1);
  gfx::Frame(w, in, gfx::kShadow, r);
  gfx::Fill(w, {in.left, in.top, in.right - 1, in.top + 1}, gfx::kHighlight, r);
  gfx::Fill(w, {in.left, in.top, in.left + 1, in.bottom - 1}, gfx::kHighlight, r);
  const int th = gfx::Height(f);
  for (size_t i = 0; i < p.menu->items.size(); ++i) {
    const auto& it = p.menu->items[i];
    const RECT ir = ItemRect(p, static_cast<int>(i));
    if (it.separator) {
      // The groove is a dark line with a light one under it at the middle: a row from 100 to 108
      // has them at 103 and 104.
      const int y = (ir.top + ir.bottom) / 2 - 1;
      gfx::Fill(w, {ir.left + 1, y, ir.right - 1, y + 1}, gfx::kShadow, r);
      gfx::Fill(w, {ir.left + 1, y + 1, ir.right - 1, y + 2}, gfx::kHighlight, r);
      continue;
    }
    const bool sel = static_cast<int>(i) == p.selected;
    const bool gray = (it.state & (MF_GRAYED | MF_DISABLED)) != 0;
    if (sel) gfx::Fill(w, ir, gfx::kSelection, r);
    const COLORREF ink = sel ? (gray ? gfx::kGrayText : gfx::kSelectedText) : gfx::kText;
    const int ty = ir.top + (ir.bottom - ir.top - th) / 2;
    if (gray && !sel) gfx::EtchedText(w, f, ir.left + kCheckWidth, ty, it.text, r);
    else gfx::MnemonicText(w, f, ir.left + kCheckWidth, ty, it.text, ink, r);
    if (it.state & MF_CHECKED) {
      // Etched text does not use ink, which is the normal text colour here, so the tick of a grey
      // item needs its own grey.
      const COLORREF tick = gray && !sel ? gfx::kGrayText : ink;
      gfx::Tick(w, ir.left + 6, (ir.top + ir.bottom) / 2 - 3, tick, r);
    }
    if (it.sub != nullptr) gfx::Arrow(w, {ir.right - kArrowWidth, ir.top, ir.right - 4, ir.bottom}, 1, ink, r);
  }
}

// Reads the pixels without a bounds check, so rect must lie inside the surface; Fit sees to that.
void SaveUnder(HWND w, Popup& p) {
  const RECT& r = p.rect;
  p.under.clear();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) p.under.push_back(w->pixels[static_cast<size_t>(y) * w->surfaceWidth + x]);
}

void RestoreUnder(HWND w, const Popup& p) {
  const RECT& r = p.rect;
  size_t i = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) w->pixels[static_cast<size_t>(y) * w->surfaceWidth + x] = p.under[i++];
  // The pixels were written directly, so the area has to be marked for the screen.
  MarkDirty(w, r);
}

// Works the menu of one window. open_ is a stack: the bar item's pop-up comes first and the
// deepest sub-menu last. Handlers end the loop by setting done_; chosen_ stays 0 unless an item
// was chosen.
class Tracker {
 public:
  Tracker(HWND w) : w_(w), bar_(w->menu) {}

  // Works the menu until an item is chosen or the menu is left; returns the command or 0.
  UINT Run(int barItem, bool open, bool keyboard) {
    keyboard_ = keyboard;
    Select(barItem, open);
    MSG msg;
    while (!done_) {
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // The quit message was taken by this loop, so it is posted again for the program's own
        // loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // The window can be gone by now, and then there are no pixels left to restore.
      if (LiveWindow(w_) == nullptr) return 0;
      // Another window of the program became active, which ends the menu; no active window at all
      // does not.
      if (P().active != w_ && P().active != nullptr) break;
      Handle(msg);
    }
    if (LiveWindow(w_) == nullptr) return 0;
    // Pop-ups go before the bar is redrawn: one may cover the bar, and its saved pixels show the
    // old highlight.
    CloseFrom(0);
    DrawBar(w_, -1);
    return chosen_;
  }

 private:
  void Handle(const MSG& m) {
    const bool mine = m.hwnd == w_;
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (mine) Key(static_cast<UINT>(m.wParam));
        return;
      // Releases and characters are swallowed so that keys used in the menu do not reach the
      // program.
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      case WM_SYSCHAR: return;
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        if (!mine) {
          done_ = true;
          return;
        }
        BarClick(m.lParam);
        return;
      case WM_NCMOUSEMOVE:
        if (mine) BarHover(m.lParam);
        return;
      case WM_MOUSEMOVE:
        // Mouse positions count from the client area, pop-ups from the top of the bar: client y 10
        // under a bar 20 high is 30.
        if (mine) Hover(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam) + w_->menuHeight, false);
        return;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        // A press over a pop-up highlights, and the release chooses. A press elsewhere leaves the
        // menu and is not passed on.
        if (!mine || !Hover(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam) + w_->menuHeight, false)) done_ = true;
        return;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        // A release outside the pop-ups is ignored, so letting go after a click on the bar leaves
        // the menu open.
        if (mine) Hover(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam) + w_->menuHeight, true);
        return;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: return;
      default: break;
    }
    // Everything else is the program's: it draws on its own pixels, under the pop-ups.
    for (size_t i = open_.size(); i-- > 0;) RestoreUnder(w_, open_[i]);
    TranslateMessage(&m);
    DispatchMessage(&m);
    // The dispatched message may have destroyed the window.
    if (LiveWindow(w_) == nullptr) {
      done_ = true;
      return;
    }
    // The program may have drawn new pixels, so they are saved afresh. Going in opening order lets
    // each pop-up also save what it covers of the earlier ones, which the reversed restore above
    // relies on.
    for (Popup& p : open_) {
      SaveUnder(w_, p);
      DrawPopup(w_, p);
    }
  }

  // Highlights bar item i; open: with its pop-up dropped.
  void Select(int i, bool open) {
    // Closing comes before DrawBar, since a pop-up laid over the bar would otherwise put the old
    // highlight back. In keyboard use the new pop-up starts with an item highlighted.
    CloseFrom(0);
    barSel_ = i;
    DrawBar(w_, i);
    if (open) OpenBarPopup(keyboard_);
  }

  void OpenBarPopup(bool selectFirst) {
    if (barSel_ < 0) return;
    const auto& it = bar_->items[barSel_];
    if (it.sub == nullptr) return;
    const std::vector<RECT> rects = BarItems(w_);
    const SIZE s = PopupSize(it.sub);
    RECT r{rects[barSel_].left, w_->menuHeight, rects[barSel_].left + s.cx, w_->menuHeight + s.cy};
    Open(it.sub, Fit(r), selectFirst);
  }

  RECT Fit(RECT r) const {
    const int width = static_cast<int>(w_->surfaceWidth), height = static_cast<int>(w_->surfaceHeight);
    // Moves the pop-up left or up by what sticks out: 600 to 700 on a surface 640 wide becomes 540
    // to 640.
    r = gfx::Offset(r, std::min(0, static_cast<int>(width - r.right)),
                    std::min(0, static_cast<int>(height - r.bottom)));
    // A pop-up taller than the room under the bar covers the bar rather than run off the
    // window; one taller than the window is cut at its edge.
    const int top = r.bottom - r.top <= height - w_->menuHeight ? w_->menuHeight : 0;
    // The left and top edges are settled last and take priority; what still sticks out on the
    // right or below is cut.
    r = gfx::Offset(r, std::max(0, static_cast<int>(-r.left)), std::max(0, static_cast<int>(top - r.top)));
    r.right = std::min(r.right, static_cast<LONG>(width));
    r.bottom = std::min(r.bottom, static_cast<LONG>(height));
    return r;
  }

  // r must have been through Fit. The pixels are saved before drawing, or closing would bring the
  // pop-up itself back.
  void Open(HMENU m, RECT r, bool selectFirst) {
    Popup p{m, r, -1, {}};
    if (selectFirst) p.selected = Next(p, -1, 1);
    SaveUnder(w_, p);
    DrawPopup(w_, p);
    open_.push_back(std::move(p));
  }

  void OpenSub(bool selectFirst) {
    // This reference is good until Open, which adds to open_ and may move its elements.
    Popup& p = open_.back();
    if (p.selected < 0) return;
    const auto& it = p.menu->items[p.selected];
    if (it.sub == nullptr || (it.state & (MF_GRAYED | MF_DISABLED))) return;
    const SIZE s = PopupSize(it.sub);
    const RECT ir = ItemRect(p, p.selected);
    // Overlaps the parent by its frame and starts a frame higher, so the first item lines up with
    // the item that opened it.
    RECT r{p.rect.right - kPopupFrame, ir.top - kPopupFrame, p.rect.right - kPopupFrame + s.cx,
           ir.top - kPopupFrame + s.cy};
    // Without room on the right it goes to the parent's left: for a parent from 500 to 600 on a
    // surface 640 wide, 597 to 677 becomes 423 to 503.
    if (r.right > w_->surfaceWidth) r = gfx::Offset(r, p.rect.left + kPopupFrame - r.right, 0);
    Open(it.sub, Fit(r), selectFirst);
  }

  // Takes off the deepest pop-up first, down to level pop-ups left; 0 closes them all.
  void CloseFrom(size_t level) {
    while (open_.size() > level) {
      RestoreUnder(w_, open_.back());
      open_.pop_back();
    }
  }

  int Next(const Popup& p, int from, int step) const {
    const int n = static_cast<int>(p.menu->items.size());
    for (int k = 1; k <= n; ++k) {
      // Wraps at both ends and steps over separators: going up from item 0 of 5 gives (-1 + 5) % 5
      // = 4. The last try is the starting item itself; -1 means there are separators only.
      const int i = ((from + step * k) % n + n) % n;
      if (Selectable(p.menu->items[i])) return i;
    }
    return -1;
  }

  void SetSelected(size_t level, int i) {
    Popup& p = open_[level];
    // Staying on the same item returns early, which keeps its open sub-menu from flickering or
    // closing.
    if (p.selected == i) return;
    // Deeper pop-ups may cover this one, so they go before it is redrawn.
    CloseFrom(level + 1);
    p.selected = i;
    DrawPopup(w_, p);
  }

  void Choose(size_t level) {
    Popup& p = open_[level];
    if (p.selected < 0) return;
    const auto& it = p.menu->items[p.selected];
    if (it.sub != nullptr) {
      // Opens the sub-menu unless a deeper pop-up is already out.
      if (open_.size() == level + 1) OpenSub(true);
      return;
    }
    if (!Choosable(it)) {
      // A grey item beeps and the menu stays open.
      MessageBeep(MB_OK);
      return;
    }
    chosen_ = it.id;
    done_ = true;
  }

  void Key(UINT vk) {
    // Not zero, because Track refuses an empty bar, so the remainders below have a divisor.
    const int items = static_cast<int>(bar_->items.size());
    switch (vk) {
      case VK_MENU:
      case VK_F10: done_ = true; return;
      case VK_ESCAPE:
        // Escape goes back one step at a time: sub-menu, then the bar item's pop-up, then the bar
        // itself.
        if (open_.size() > 1) CloseFrom(open_.size() - 1);
        else if (open_.size() == 1) CloseFrom(0);
        else done_ = true;
        return;
      case VK_LEFT:
        if (open_.size() > 1) {
          CloseFrom(open_.size() - 1);
          return;
        }
        // From the first of four items, (0 - 1 + 4) % 4 gives the last. The neighbour's pop-up
        // drops if one was open before.
        Select((barSel_ - 1 + items) % items, !open_.empty());
        return;
      case VK_RIGHT:
        if (!open_.empty()) {
          Popup& p = open_.back();
          // Right enters a sub-menu when the highlighted item has one that is not grey; otherwise
          // it moves along the bar.
          if (p.selected >= 0 && p.menu->items[p.selected].sub != nullptr && Choosable(p.menu->items[p.selected])) {
            OpenSub(true);
            return;
          }
        }
        Select((barSel_ + 1) % items, !open_.empty());
        return;
      case VK_UP:
      case VK_DOWN:
        if (open_.empty()) {
          OpenBarPopup(true);
          return;
        }
        SetSelected(open_.size() - 1, Next(open_.back(), open_.back().selected, vk == VK_DOWN ? 1 : -1));
        return;
      case VK_RETURN:
        if (open_.empty()) OpenBarPopup(true);
        else Choose(open_.size() - 1);
        return;
      default: break;
    }
    const char letter = (vk >= 'A' && vk <= 'Z')   ? static_cast<char>(vk - 'A' + 'a')
                        : (vk >= '0' && vk <= '9') ? static_cast<char>(vk)
                                                   : 0;
    if (letter == 0) return;
    // Letters go to the bar while no pop-up is open, else to the deepest pop-up alone.
    if (open_.empty()) {
      for (int i = 0; i < items; ++i)
        if (gfx::Mnemonic(bar_->items[i].text) == letter) {
          Select(i, true);
          return;
        }
      MessageBeep(MB_OK);
      return;
    }
    Popup& p = open_.back();
    for (size_t i = 0; i < p.menu->items.size(); ++i) {
      // The first item with the letter is highlighted and chosen at once, which opens its sub-menu
      // or beeps if it is grey.
      if (gfx::Mnemonic(p.menu->items[i].text) != letter) continue;
      SetSelected(open_.size() - 1, static_cast<int>(i));
      Choose(open_.size() - 1);
      return;
    }
    MessageBeep(MB_OK);
  }

  int BarItemAt(LPARAM screen) const {
    int ox, oy;
    ClientOriginOnScreen(w_, &ox, &oy);
    // The bar lies above the client area: with a bar 20 high, client y from -20 to -1 becomes 0 to
    // 19.
    const int x = GET_X_LPARAM(screen) - ox, y = GET_Y_LPARAM(screen) - oy + w_->menuHeight;
    const std::vector<RECT> rects = BarItems(w_);
    for (size_t i = 0; i < rects.size(); ++i)
      if (x >= rects[i].left && x < rects[i].right && y >= 0 && y < w_->menuHeight) return static_cast<int>(i);
    return -1;
  }

  void BarClick(LPARAM screen) {
    const int i = BarItemAt(screen);
    if (i < 0) {
      done_ = true;
      return;
    }
    keyboard_ = false;
    // A second click on the item whose pop-up is open closes the menu.
    if (i == barSel_ && !open_.empty()) {
      done_ = true;
      return;
    }
    Select(i, true);
  }

  void BarHover(LPARAM screen) {
    const int i = BarItemAt(screen);
    // Moving along the bar switches pop-ups once one is open; before that it changes nothing.
    if (i >= 0 && i != barSel_ && !open_.empty()) {
      keyboard_ = false;
      Select(i, true);
    }
  }

  // The pointer at framebuffer (x, y): highlights the item under it; release chooses it.
  // False when it is over no pop-up.
  bool Hover(int x, int y, bool release) {
    // The deepest pop-up is asked first because it lies on top where they overlap.
    for (size_t level = open_.size(); level-- > 0;) {
      Popup& p = open_[level];
      if (!Contains(p.rect, x, y)) continue;
      for (size_t i = 0; i < p.menu->items.size(); ++i) {
        if (!Contains(ItemRect(p, static_cast<int>(i)), x, y)) continue;
        if (!Selectable(p.menu->items[i])) return true;
        SetSelected(level, static_cast<int>(i));
        // If a deeper pop-up is open it is already this item's, since SetSelected closes the
        // others on a change. OpenSub may move the elements of open_, so p is not used after it.
        if (p.menu->items[i].sub != nullptr && open_.size() == level + 1) OpenSub(false);
        else if (release) Choose(level);
        return true;
      }
      // The frame counts as part of the pop-up, so a press there does not leave the menu.
      return true;
    }
    return false;
  }

  HWND w_;
  HMENU bar_;
  int barSel_ = -1;
  std::vector<Popup> open_;
  bool keyboard_ = false;
  bool done_ = false;
  UINT chosen_ = 0;
};

// Alt is down and no other key has come since; letting it go then enters the bar.
bool altAlone = false;

void Track(HWND w, int barItem, bool open, bool keyboard) {
  if (!Live(w->menu) || w->menu->items.empty()) return;
  Tracker t(w);
  const UINT id = t.Run(barItem, open, keyboard);
  // Posted rather than sent, so the command runs after the menu has been taken off the screen. The
  // window is checked again because the loop lets the program handle its own messages.
  if (id != 0 && LiveWindow(w) != nullptr) PostMessage(w, WM_COMMAND, id, 0);
}

}  // namespace

void PaintMenuBar(HWND w) { DrawBar(w, -1); }

// True means the message was used up here. A window without a live menu or a visible bar gets
// false for everything.
bool DefMenuMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr || !Live(w->menu) || w->menuHeight == 0) return false;
  switch (msg) {
    case WM_NCLBUTTONDOWN: {
      if (wParam != HTMENU) return false;
      int ox, oy;
      ClientOriginOnScreen(w, &ox, &oy);
      const int x = GET_X_LPARAM(lParam) - ox;
      const std::vector<RECT> rects = BarItems(w);
      for (size_t i = 0; i < rects.size(); ++i)
        if (x >= rects[i].left && x < rects[i].right) {
          Track(w, static_cast<int>(i), true, false);
          return true;
        }
      // A click on the bar beside its items is used up without effect.
      return true;
    }
    case WM_SYSKEYDOWN: {
      const UINT vk = static_cast<UINT>(wParam);
      if (vk == VK_MENU) {
        // Bit 30 is set when the key was already down. The first press sets the flag; repeats
        // leave it as it was, so Alt held after Alt with a letter does not count as alone.
        altAlone = (lParam & (1 << 30)) == 0 || altAlone;
        return true;
      }
      altAlone = false;
      // Bit 29 tells that Alt is held, so this is F10 by itself. It highlights the first bar item
      // without opening it.
      if (vk == VK_F10 && (lParam & (1 << 29)) == 0) {
        Track(w, 0, false, true);
        return true;
      }
      const char letter = (vk >= 'A' && vk <= 'Z')   ? static_cast<char>(vk - 'A' + 'a')
                          : (vk >= '0' && vk <= '9') ? static_cast<char>(vk)
                                                     : 0;
      if (letter == 0) return false;
      for (size_t i = 0; i < w->menu->items.size(); ++i)
        if (gfx::Mnemonic(w->menu->items[i].text) == letter) {
          Track(w, static_cast<int>(i), true, true);
          return true;
        }
      MessageBeep(MB_OK);
      return true;
    }
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && altAlone) {
        altAlone = false;
        Track(w, 0, false, true);
      }
      altAlone = false;
      return true;
    case WM_KEYDOWN: altAlone = false; return false;
    default: return false;
  }
}

// Takes names alone, not numbers. Null when the resource is missing or cannot be parsed.
HMENU LoadMenu(HINSTANCE, const char* name) {
  if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
  const ResourceEntry* e = FindResource("MENU", name);
  if (e == nullptr) return nullptr;
  // The resource comes with a size, so it is copied into a string that gives the parser a
  // terminating zero.
  const std::string text(reinterpret_cast<const char*>(e->data), e->size);
  std::vector<MenuTemplate> items;
  if (!ParseMenuTemplate(text.c_str(), &items)) return nullptr;
  auto& roots = Registry<MenuRegistry>().roots;
  HMENU m = roots.emplace_back(std::make_unique<MenuHandle>()).get();
  Build(m, items);
  // Comes after Build so that the sub-menus are entered too.
  Register(m);
  return m;
}

BOOL DestroyMenu(HMENU menu) {
  if (!Live(menu)) return FALSE;
  for (auto& w : P().windows)
    if (w->menu == menu) return FALSE;  // still shown on a window
  // The handles leave the live set while the tree still exists; the next line frees it.
  Unregister(menu);
  std::erase_if(Registry<MenuRegistry>().roots, [menu](const auto& r) { return r.get() == menu; });
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  return w != nullptr ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  HWND w = LiveWindow(hwnd);
  // The window must already have a live menu, since the bar's height is not changed here. The
  // replaced menu is not destroyed.
  if (w == nullptr || !Live(w->menu) || !Live(menu)) return FALSE;
  w->menu = menu;
  PaintMenuBar(w);
  return TRUE;
}

// Replaces both grey bits with those in flags, so flags without them enable the item. Returns the
// old bits, or 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuHandle::Item* it = Find(menu, item, flags);
  if (it == nullptr) return 0xFFFFFFFF;
  const UINT old = it->state & (MF_GRAYED | MF_DISABLED);
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  if (old != (it->state & (MF_GRAYED | MF_DISABLED))) RedrawBars(menu);
  return old;
}

// Needs no repaint: ticks appear in pop-ups, and DrawPopup reads the state when it draws one.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuHandle::Item* it = Find(menu, item, flags);
  if (it == nullptr) return 0xFFFFFFFF;
  const UINT old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuHandle::Item* it = Find(menu, item, flags);
  if (it == nullptr) return 0xFFFFFFFF;
  return it->state | (it->sub != nullptr ? MF_POPUP : 0) | (it->separator ? MF_SEPARATOR : 0);
}

int GetMenuItemCount(HMENU menu) { return Live(menu) ? static_cast<int>(menu->items.size()) : -1; }

HMENU GetSubMenu(HMENU menu, int position) {
  if (!Live(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
  return menu->items[position].sub;
}

UINT GetMenuItemID(HMENU menu, int position) {
  if (!Live(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return 0xFFFFFFFF;
  const auto& it = menu->items[position];
  // An item that opens a sub-menu gives the same answer as a bad position.
  return it.sub != nullptr ? 0xFFFFFFFF : it.id;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  MenuHandle::Item* it = Find(menu, item, flags);
  if (it == nullptr || buffer == nullptr || size <= 0) return 0;
  // Cuts the text to leave room for the zero: with a size of 5, "Options" gives "Opti" and 4. Any
  // mnemonic mark is copied along.
  const int n = std::min(static_cast<int>(it->text.size()), size - 1);
  std::memcpy(buffer, it->text.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

BOOL DrawMenuBar(HWND hwnd) {
  HWND w = LiveWindow(hwnd);
  if (w == nullptr) return FALSE;
  DrawBar(w, -1);
  return TRUE;
}
