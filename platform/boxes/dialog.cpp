/*
 * Runs modal dialog boxes. RunDialog turns a template into a box window with its controls, lets
 * the program's procedure set them up in WM_INITDIALOG, then pumps messages until EndDialog marks
 * the box ended, and Close tears it down. In that loop IsDialogMessage takes the dialog keys
 * before a control sees them, while DialogWndProc offers messages to the program's procedure,
 * paints the controls and hands them the mouse. They share the box's state through a registry from
 * window handle to Dialog, filled right after the window is created and cleared when the run ends.
 * A box opened from another's procedure runs its own loop inside the outer one.
 */
#include "platform/boxes/dialog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "base/i18n.h"
#include "platform/boxes/controls.h"
#include "platform/boxes/dialog_internal.h"
#include "platform/draw/gfx.h"
#include "platform/internal.h"
#include "platform/window/message.h"
#include "platform/window/sound.h"
#include "resources/resources.h"

// The state of one running box. RunDialog owns it for the length of the run; the registry and the
// helpers hold plain pointers, so none may be kept after RunDialog returns.
struct Dialog {
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  // Pixels for 4 horizontal and 8 vertical dialog units, at least 1 each.
  int baseX = 1, baseY = 1;
  std::vector<std::unique_ptr<Control>> controls;
  HWND focus = nullptr;  // the control that has or gets the focus while the box is active
  // Set by EndDialog and polled by the loop in RunDialog; result counts only once this is true.
  bool ended = false;
  int result = 0;
  // The control that took the button press; it gets the mouse moves until the release, even
  // outside its rectangle.
  Control* capture = nullptr;
  // The windows this box disabled itself. Close enables these and no others, so an inner box
  // leaves alone what an outer one had already disabled.
  std::vector<HWND> disabled;
  void* data = nullptr;
};

namespace {

constexpr const char* kDialogClass = "#32770";
constexpr int kComboField = 8;  // a drop-down field is this much taller than its text

struct DialogRegistry {
  std::map<HWND, Dialog*> dialogs;
};

std::map<HWND, Dialog*>& Dialogs() { return Registry<DialogRegistry>().dialogs; }

// a * b / c rounded to nearest, halves away from zero, with the product in 64 bits; c must be
// positive. 50 * 7 / 4 is 87.5: (350 + 2) / 4 gives 88, and -50 gives -88.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

// Compares the low 16 bits, so a control with id -1 is also found as 65535. Where ids repeat, the
// first in template order wins. A null box gives null, which lets GetDlgItem pass on a failed
// lookup.
Control* Find(const Dialog* d, int id) {
  if (d == nullptr) return nullptr;
  for (auto& c : d->controls)
    if ((c->id & 0xFFFF) == (id & 0xFFFF)) return c.get();
  return nullptr;
}

// Goes by the real focus, not by d->focus: null while another window, or the box itself, has it.
Control* FocusedControl(const Dialog* d) {
  Control* c = ControlOf(GetFocus());
  return c != nullptr && c->dialog == d->hwnd ? c : nullptr;
}

// The button Enter presses: the focused push button, else the template's default one.
Control* DefaultButton(const Dialog* d) {
  Control* f = FocusedControl(d);
  if (f != nullptr && IsPushButton(*f)) return f;
  for (auto& c : d->controls)
    if (c->kind == Control::Kind::DefPushButton) return c.get();
  return nullptr;
}

// Which button counts as the default depends on the focus, so a focus change can alter two buttons
// at once; all push buttons are redrawn rather than tracking which.
void RedrawButtons(const Dialog* d) {
  for (auto& c : d->controls)
    if (IsPushButton(*c)) Redraw(*c);
}

// Two passes: the controls in template order, then any open list again, tested by its full extent.
// With one pass a control later in the template would be drawn over the list.
void Paint(Dialog* d, const RECT& area) {
  const Control* def = DefaultButton(d);
  HWND focus = GetFocus();
  for (auto& c : d->controls)
    if (gfx::Intersects(c->rect, area)) PaintControl(*c, c.get() == def, c->hwnd == focus, area);
  // Open lists lie over everything else.
  for (auto& c : d->controls)
    if (c->list.dropped && gfx::Intersects(Extent(*c), area)) PaintControl(*c, false, c->hwnd == focus, area);
}

// An open list is asked first, since it covers its neighbours. The rest go in reverse order, so
// that of two overlapping controls the one painted last is hit. Controls that take no focus, such
// as labels, are passed over, and the click counts as one on the box.
Control* Hit(Dialog* d, int x, int y) {
  for (auto& c : d->controls)
    if (c->list.dropped && Contains(Extent(*c), x, y)) return c.get();
  for (auto it = d->controls.rbegin(); it != d->controls.rend(); ++it)
    if (Contains((*it)->rect, x, y) && TakesFocus(**it)) return it->get();
  return nullptr;
}

Control* OpenList(Dialog* d) {
  for (auto& c : d->controls)
    if (c->list.dropped) return c.get();
  return nullptr;
}

void MoveFocus(Dialog* d, int step) {
  const int n = static_cast<int>(d->controls.size());
  if (n == 0) return;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (d->controls[i]->hwnd == GetFocus()) at = i;
  for (int k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative in C++, hence the second + n: with 5
    // controls, stepping back from 0 gives -1, then 4. Since k runs up to n, the search ends on
    // the starting control if no other takes the focus.
    const int i = ((at + step * k) % n + n) % n;
    Control& c = *d->controls[i];
    if (!TakesFocus(c)) continue;
    SetFocus(c.hwnd);
    // Arriving in an edit box by the keyboard selects all of it.
    if (c.kind == Control::Kind::Edit) SendMessage(c.hwnd, EM_SETSEL, 0, -1);
    return;
  }
}

// Sends the command as a click would: the cast to WORD keeps the high word, the notification code,
// at 0 (BN_CLICKED) even for a negative id. The procedure has run by the time this returns.
void Command(Dialog* d, int id, HWND from) {
  SendMessage(d->hwnd, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), reinterpret_cast<LPARAM>(from));
}

// Alt+letter (or a letter on a button): the control whose text marks it; a text hands the
// focus to the control after it.
bool Mnemonic(Dialog* d, char letter) {
  const int n = static_cast<int>(d->controls.size());
  for (int i = 0; i < n; ++i) {
    Control& c = *d->controls[i];
    // The letter must come in lower case; both callers convert it.
    if (!c.enabled || gfx::Mnemonic(c.text) != letter) continue;
    if (IsButton(c)) {
      // The focus moves before the click, so the program's handler finds it on the button.
      SetFocus(c.hwnd);
      ClickButton(c);
      return true;
    }
    // If nothing after the text takes the focus, the outer loop goes on to look for another
    // control with the same letter.
    for (int k = i + 1; k < n; ++k)
      if (TakesFocus(*d->controls[k])) {
        SetFocus(d->controls[k]->hwnd);
        if (d->controls[k]->kind == Control::Kind::Edit) SendMessage(d->controls[k]->hwnd, EM_SETSEL, 0, -1);
        return true;
      }
  }
  return false;
}

// The dialog manager's part of a key; true when it was taken.
bool DialogKey(Dialog* d, UINT vk) {
  Control* f = FocusedControl(d);
  Control* open = OpenList(d);
  switch (vk) {
    case VK_TAB:
      // Tab closes an open list keeping its choice, as Enter does; Escape closes it without.
      if (open != nullptr) CloseDropDown(*open, true);
      MoveFocus(d, P().keyState[VK_SHIFT] ? -1 : 1);
      return true;
    case VK_RETURN: {
      if (open != nullptr) {
        CloseDropDown(*open, true);
        return true;
      }
      Control* b = DefaultButton(d);
      // A disabled default button swallows Enter; without this the program would get a command
      // from a button the user cannot press.
      if (b != nullptr && !b->enabled) return true;
      // A box with no default button still answers Enter, with IDOK and a null handle.
      Command(d, b != nullptr ? b->id : IDOK, b != nullptr ? b->hwnd : nullptr);
      return true;
    }
    case VK_ESCAPE:
      if (open != nullptr) {
        CloseDropDown(*open, false);
        return true;
      }
      Command(d, IDCANCEL, nullptr);
      return true;
    default: break;
  }
  const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
  // Plain letters act as mnemonics only while a button or the box itself has the focus; edit boxes
  // and lists need them as input. Digits have the same value as key code and character, so only A
  // to Z are converted.
  if (letter && (f == nullptr || IsButton(*f)))
    return Mnemonic(d, static_cast<char>(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk));
  return false;
}

// Offers the message to the program's procedure. Nonzero means it took the message; the value
// itself is not passed on, only 1 or 0.
LRESULT Forward(Dialog* d, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (d->proc != nullptr && d->proc(hwnd, msg, wParam, lParam) != 0) return 1;
  return 0;
}

LRESULT DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = DialogOf(hwnd);
  // The box enters the registry after CreateWindow returns, so messages that arrive during
  // creation get the default treatment.
  if (d == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      FillClient(hdc, LiveDC(hdc) != nullptr ? LiveDC(hdc)->clip : RECT{}, gfx::kFace);
      return 1;
    }
    case WM_PAINT: {
      // Copied first, because the program's procedure and ValidateRect may change the update
      // region before the controls are painted.
      const RECT area = hwnd->update.value_or(RECT{0, 0, 0, 0});
      if (hwnd->erase) gfx::Fill(hwnd, area, gfx::kFace, area);
      hwnd->erase = false;
      Forward(d, hwnd, msg, wParam, lParam);
      // The procedure may have destroyed the window, and hwnd must not be touched then. Otherwise
      // the controls are painted last, over what the program drew.
      if (LiveWindow(hwnd) == nullptr) return 0;
      ValidateRect(hwnd, nullptr);
      hwnd->paintHandedOut = false;
      Paint(d, area);
      return 0;
    }
    case WM_SETFOCUS:
      // The box does not keep the focus: on activation it passes it to the remembered control.
      if (LiveWindow(d->focus) != nullptr) SetFocus(d->focus);
      return 0;
    case WM_CLOSE:
      // Closing does not destroy the box. Unless the procedure takes WM_CLOSE it becomes an
      // IDCANCEL command, and the procedure decides whether to call EndDialog.
      if (!Forward(d, hwnd, msg, wParam, lParam)) Command(d, IDCANCEL, nullptr);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: {
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (d->capture != nullptr) {
        Control* c = d->capture;
        // Cleared before the control hears of the release, so that whatever the release sets off
        // finds the mouse free.
        if (msg == WM_LBUTTONUP) d->capture = nullptr;
        ControlMouse(*c, msg, x, y);
        return 0;
      }
      if (msg == WM_MOUSEMOVE) {
        // An open list follows the pointer with no button held; the program still gets the move.
        if (Control* open = OpenList(d)) ControlMouse(*open, msg, x, y);
        return Forward(d, hwnd, msg, wParam, lParam);
      }
      if (msg == WM_LBUTTONDOWN) {
        Control* open = OpenList(d);
        Control* c = Hit(d, x, y);
        // A press outside an open list only closes it, giving up the choice; it does not also
        // press what lies under it.
        if (open != nullptr && c != open) {
          CloseDropDown(*open, false);
          return 0;
        }
        if (c != nullptr) {
          if (GetFocus() != c->hwnd) SetFocus(c->hwnd);
          d->capture = c;
          ControlMouse(*c, msg, x, y);
          return 0;
        }
      }
      return Forward(d, hwnd, msg, wParam, lParam);
    }
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates, unlike the button and move messages, so the point
      // is converted before Hit.
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd, &pt);
      Control* c = Hit(d, pt.x, pt.y);
      if (c == nullptr) c = FocusedControl(d);
      // HIWORD is unsigned; the cast brings back the sign, so 0xFF88 scrolls by -120 and not by
      // 65416.
      if (c != nullptr) ControlWheel(*c, static_cast<int16_t>(HIWORD(wParam)));
      return 0;
    }
    case WM_KEYDOWN:
      // Only while the box itself has the focus: no control took it.
      if (Forward(d, hwnd, msg, wParam, lParam)) return 0;
      DialogKey(d, static_cast<UINT>(wParam));
      return 0;
    default: {
      const LRESULT r = Forward(d, hwnd, msg, wParam, lParam);
      // These messages end with the program's procedure; the others it leaves go on to the default
      // handling.
      if (r != 0 || msg == WM_COMMAND || msg == WM_TIMER || msg == WM_DESTROY || msg == WM_INITDIALOG) return r;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
  }
}

// A control's window: known to the layer, shown by its box, with no native window.
// --- Texts longer than the template was made for (a translation) ---

constexpr int kButtonMargin = 3;  // the face's frame and the focus frame, each side
constexpr int kCheckGap = 4;      // between a check box's box and its text

// The pixels the control's text needs across at its height, and those it has; for a static
// of several lines, the width at which its lines wrap into its height.
struct Fit {
  int need = 0, have = 0;
};

// Whether the wrapped text fits the rows the height holds: 30 pixels at a font height of 13 give 2
// rows, and there is always at least one. The width test after wrapping catches a line that is
// still too wide, such as a single long word.
bool StaticFits(HFONT f, const std::string& text, int width, int height) {
  const std::vector<std::string> lines = gfx::Wrap(f, text, width);
  const int rows = std::max(1, height / std::max(1, gfx::Height(f)));
  if (static_cast<int>(lines.size()) > rows) return false;
  for (const std::string& l : lines)
    if (gfx::Width(f, gfx::StripMnemonic(l)) > width) return false;
  return true;
}

// A need of 0 means nothing to widen: a static that already fits, an empty list, or a kind that is
// not measured here.
Fit FitOf(const Control& c, HFONT f) {
  const int width = c.rect.right - c.rect.left, height = c.rect.bottom - c.rect.top;
  Fit fit{0, width};
  switch (c.kind) {
    case Control::Kind::LText:
    case Control::Kind::CText:
    case Control::Kind::RText: {
      if (c.text.empty() || StaticFits(f, c.text, width, height)) return fit;
      // Tries widths in steps of a twentieth: 100, 105, 110 and so on, taking the first that fits.
      // The cap at 8 times the width ends the loop for a text that no width makes fit.
      int need = width;
      while (need < 8 * width && !StaticFits(f, c.text, need, height)) need += std::max(1, width / 20);
      fit.need = need;
      return fit;
    }
    case Control::Kind::PushButton:
    case Control::Kind::DefPushButton:
      fit.need = gfx::Width(f, gfx::StripMnemonic(c.text)) + 2 * kButtonMargin;
      return fit;
    case Control::Kind::AutoCheckBox:
      fit.need = kCheckSide + kCheckGap + gfx::Width(f, gfx::StripMnemonic(c.text));
      return fit;
    case Control::Kind::DropDownList:
      // The field inside the frame, the drop button and the text's margins.
      for (const std::string& item : c.list.items)
        fit.need = std::max(fit.need, gfx::Width(f, item) + 2 * 2 + gfx::kScrollWidth + 2 + 4);
      return fit;
    default: return fit;
  }
}

// A box in a language of its own: where a text needs more room than the template gives,
// the box and everything across it grow by the same factor, so that the layout keeps its
// proportions and no text is cut.
void WidenToFit(Dialog* d) {
  RECT client;
  GetClientRect(d->hwnd, &client);
  const int cw = client.right - client.left;
  if (cw <= 0) return;
  // The neediest control sets the factor for all: one that needs 100 pixels and has 80 gives 1.25.
  double factor = 1.0;
  for (auto& c : d->controls) {
    const Fit fit = FitOf(*c, d->font);
    if (fit.have > 0 && fit.need > fit.have) factor = std::max(factor, static_cast<double>(fit.need) / fit.have);
  }
  if (factor <= 1.0) return;
  // Adding 0.999 before the cut rounds up: at 1.25, 40 becomes 50 and 41 (51.25) becomes 52.
  const auto scaled = [&](LONG x) { return static_cast<LONG>(x * factor + 0.999); };
  int ox, oy;
  ClientOriginOnScreen(d->hwnd, &ox, &oy);
  for (auto& c : d->controls) {
    const LONG width = c->rect.right - c->rect.left;
    c->rect.left = scaled(c->rect.left);
    // An icon moves with the layout but keeps its width.
    c->rect.right = c->kind == Control::Kind::Icon ? c->rect.left + width : scaled(c->rect.right);
    // The control's window has its place in screen pixels, apart from rect, so both must change
    // together. Only the horizontal values do; heights stay.
    c->hwnd->x = ox + c->rect.left;
    c->hwnd->width = c->hwnd->clientWidth = c->rect.right - c->rect.left;
  }
  RECT frame;
  GetWindowRect(d->hwnd, &frame);
  // Only the client area is scaled; the growth is added to the frame, so the borders keep their
  // width. The corner stays put, which keeps ox valid above.
  const int extra = scaled(cw) - cw;
  SetWindowPos(d->hwnd, nullptr, 0, 0, frame.right - frame.left + extra, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes the handle for a control from its kind and rect, which must be final by now. The layer's
// window list owns the handle; the control keeps a plain pointer. The class is shared by all
// controls, while className tells the program the familiar kind.
HWND MakeControlWindow(Dialog* d, Control* c) {
  static WindowClass cls = [] {
    WindowClass k;
    k.name = "Control";
    k.proc = ControlWndProc;
    return k;
  }();
  auto owned = std::make_unique<WindowHandle>();
  HWND w = owned.get();
  w->cls = &cls;
  w->proc = ControlWndProc;
  w->className = c->kind == Control::Kind::Edit           ? "Edit"
                 : c->kind == Control::Kind::DropDownList ? "ComboBox"
                 : c->kind == Control::Kind::ListBox      ? "ListBox"
                 : IsButton(*c)                           ? "Button"
                                                          : "Static";
  w->style = WS_CHILD;
  w->owner = d->hwnd;
  int ox, oy;
  ClientOriginOnScreen(d->hwnd, &ox, &oy);
  w->x = ox + c->rect.left;
  w->y = oy + c->rect.top;
  w->width = w->clientWidth = c->rect.right - c->rect.left;
  w->height = w->clientHeight = c->rect.bottom - c->rect.top;
  P().windows.push_back(std::move(owned));
  return w;
}

void RegisterDialogClass() {
  for (auto& c : P().classes)
    if (c->name == kDialogClass) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = DialogWndProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(15 + 1));  // the button face
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);
}

// A caller may name a control as owner; climbing to its top-level window makes the whole window,
// not just the control, the one that is disabled and returned to.
HWND TopLevel(HWND w) {
  w = LiveWindow(w);
  while (w != nullptr && (w->style & WS_CHILD) && w->owner != nullptr) w = w->owner;
  return w;
}

void Close(Dialog* d) {
  // The owner must be enabled before the box is destroyed, or it could not be activated in its
  // place.
  for (HWND w : d->disabled)
    if (LiveWindow(w) != nullptr) EnableWindow(w, TRUE);
  // The owner comes back to the top, so that it, and nothing else, is activated next.
  if (LiveWindow(d->owner) != nullptr) {
    auto& z = P().zorder;
    auto self = std::find(z.begin(), z.end(), d->hwnd);
    if (self != z.end()) {
      std::erase(z, d->owner);
      // The erase invalidates the iterator, so the box is looked up again. The order box, other,
      // owner becomes owner, box, other.
      self = std::find(z.begin(), z.end(), d->hwnd);
      z.insert(self, d->owner);
    }
  }
  d->capture = nullptr;
  HWND w = d->hwnd;
  for (auto& c : d->controls) {
    // The window goes before the control is forgotten, so that a message sent during destruction
    // still finds its control.
    if (LiveWindow(c->hwnd) != nullptr) DestroyWindow(c->hwnd);
    ForgetControl(c.get());
  }
  if (LiveWindow(w) != nullptr) DestroyWindow(w);
  // Erased after the destruction, so that WM_DESTROY can still reach the program's procedure
  // through DialogOf.
  Dialogs().erase(w);
  if (LiveWindow(d->owner) != nullptr && P().active == d->owner && d->owner->native != nullptr)
    CurrentBackend().RaiseNativeWindow(d->owner);
}

}  // namespace

Dialog* DialogOf(HWND dialog) {
  auto it = Dialogs().find(dialog);
  // An entry can outlast its window when the program destroys the box itself; the live check keeps
  // such a box from being used.
  return it != Dialogs().end() && LiveWindow(dialog) != nullptr ? it->second : nullptr;
}

HFONT DialogFont(const Dialog* d) { return d != nullptr ? d->font : gfx::UiFont(); }
HWND DialogFocus(const Dialog* d) { return d != nullptr ? d->focus : nullptr; }
void* DialogData(HWND dialog) {
  Dialog* d = DialogOf(dialog);
  return d != nullptr ? d->data : nullptr;
}

// The horizontal unit is the average width of the 52 letters, rounded to nearest: 338 pixels give
// 338 / 26 = 13, then (13 + 1) / 2 = 7. The vertical one is the font height. Neither drops below
// 1, so sizes do not collapse to nothing.
void DialogBaseUnits(int points, const std::string& face, int* baseX, int* baseY) {
  HFONT f = gfx::FontFor(points, face);
  const int letters = gfx::Width(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  *baseX = std::max(1, (letters / 26 + 1) / 2);
  *baseY = std::max(1, gfx::Height(f));
}

// Runs the box and returns when it is over: EndDialog's result, 0 if the program quits while the
// box is still up, or -1 if it could not be made or its window was destroyed without EndDialog.
int RunDialog(const DialogTemplate& t, HWND ownerIn, DLGPROC proc, LPARAM param, const DialogRun& how) {
  if (!HaveBackend()) return -1;
  RegisterDialogClass();
  auto d = std::make_unique<Dialog>();
  d->owner = TopLevel(ownerIn);
  d->proc = proc;
  d->data = how.data;
  d->font = gfx::FontFor(t.points, t.face);
  DialogBaseUnits(t.points, t.face, &d->baseX, &d->baseY);
  // Converts dialog units unless the template is already in pixels. With base units 6 and 13, 50
  // units across are 75 pixels and 14 down are 23 (22.75 rounded).
  const auto px = [&](int du) { return how.pixels ? du : MulDiv(du, d->baseX, 4); };
  const auto py = [&](int du) { return how.pixels ? du : MulDiv(du, d->baseY, 8); };

  // The template gives the client size; borders and caption are added for the window.
  const int cw = px(t.cx), ch = py(t.cy);
  const int width = cw + 2 * GetSystemMetrics(SM_CXBORDER);
  const int height = ch + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYBORDER);
  int x = px(t.x), y = py(t.y);
  switch (how.place) {
    case DialogRun::Place::OwnerClient:
      // Without an owner the template's position counts as a screen position.
      if (d->owner != nullptr) {
        POINT o{0, 0};
        ClientToScreen(d->owner, &o);
        x += o.x;
        y += o.y;
      }
      break;
    case DialogRun::Place::CentreOwner:
      if (d->owner != nullptr) {
        RECT r;
        GetWindowRect(d->owner, &r);
        x = (r.left + r.right - width) / 2;
        y = (r.top + r.bottom - height) / 2;
        break;
      }
      [[fallthrough]];
    case DialogRun::Place::CentreScreen:
      x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
      break;
  }
  // Created without WS_VISIBLE: the procedure fills the controls and the box may widen before
  // ShowWindow lets the user see it.
  HWND w = CreateWindow(kDialogClass, t.caption.c_str(), WS_POPUP | WS_CAPTION, x, y, width, height, d->owner, nullptr,
                        d->owner != nullptr ? d->owner->instance : nullptr, nullptr);
  if (w == nullptr) return -1;
  d->hwnd = w;
  Dialog* dp = d.get();
  Dialogs()[w] = dp;
  // However the box ends (a test may stop the program inside it), the layer forgets it.
  struct Forget {
    Dialog* d;
    // Locals are destroyed in reverse order, so this runs while the Dialog still exists and leaves
    // no dangling pointers in the registries. It also covers the return after WM_INITDIALOG, which
    // does not pass through Close.
    ~Forget() {
      for (auto& c : d->controls) ForgetControl(c.get());
      Dialogs().erase(d->hwnd);
    }
  } forget{dp};

  for (const ControlTemplate& ct : t.controls) {
    auto c = std::make_unique<Control>();
    c->kind = ct.kind;
    c->id = ct.id;
    c->dialog = w;
    c->text = ct.text;
    c->edit.autoHScroll = ct.autoHScroll;
    // Position and size are rounded apart, so controls of equal size stay equal wherever they
    // stand. With baseX 6, x = 1 and cx = 1 give 2 to 4; converting the sum would end at 3.
    c->rect = {px(ct.x), py(ct.y), px(ct.x) + px(ct.cx), py(ct.y) + py(ct.cy)};
    if (ct.kind == Control::Kind::DropDownList) {
      // The template's height covers field and open list together; the closed field takes its
      // height from the font, 13 + 8 = 21 pixels for a 13-pixel one.
      c->list.droppedHeight = py(ct.cy);
      c->rect.bottom = c->rect.top + gfx::Height(d->font) + kComboField;
    }
    if (ct.kind == Control::Kind::Icon) {
      c->rect.right = c->rect.left + 32;
      c->rect.bottom = c->rect.top + 32;
      for (auto& [id, icon] : how.icons)
        if (id == ct.id) c->icon = icon;
    }
    c->edit.caret = c->edit.anchor = c->text.size();
    // MakeControlWindow reads kind and rect, and RegisterControl comes once hwnd is set. The
    // pointers they are given stay valid as the vector grows, since it holds unique_ptrs.
    c->hwnd = MakeControlWindow(dp, c.get());
    RegisterControl(c.get());
    dp->controls.push_back(std::move(c));
  }

  HWND first = nullptr;
  for (auto& c : dp->controls)
    if (TakesFocus(*c)) {
      first = c->hwnd;
      break;
    }
  // A nonzero answer lets the box focus the first control; zero means the procedure chose the
  // focus itself. No procedure counts as nonzero.
  const int init = proc != nullptr ? proc(w, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) : 1;
  if (LiveWindow(w) == nullptr) return -1;
  // The texts are in place: a translation's longer ones get their room. English keeps the
  // boxes as the templates lay them out.
  if (CurrentLanguage() != "en") WidenToFit(dp);
  HWND procFocus = ControlOf(GetFocus()) != nullptr && ControlOf(GetFocus())->dialog == w ? GetFocus() : nullptr;
  if (init != 0 && first != nullptr) {
    // Only noted here; the focus itself moves when the box receives WM_SETFOCUS.
    dp->focus = first;
    if (ControlOf(first)->kind == Control::Kind::Edit) SendMessage(first, EM_SETSEL, 0, -1);
  } else if (procFocus != nullptr) {
    dp->focus = procFocus;
  }

  // If the procedure called EndDialog during WM_INITDIALOG, the box is never shown and no window
  // is disabled.
  if (!dp->ended) {
    std::vector<HWND> toDisable;
    if (how.wholeProgram) {
      for (HWND z : P().zorder)
        if (z != w && z->visible) toDisable.push_back(z);
    } else if (dp->owner != nullptr) {
      toDisable.push_back(dp->owner);
    }
    // Works on a list gathered beforehand, so that the z-order may change while windows are being
    // disabled.
    for (HWND z : toDisable)
      if (z->enabled) {
        EnableWindow(z, FALSE);
        dp->disabled.push_back(z);
      }
    ShowWindow(w, SW_SHOW);
    MSG msg;
    while (!dp->ended && LiveWindow(w) != nullptr) {
      // Takes messages for all windows, not just the box's, so the rest of the program keeps
      // painting and its timers keep running.
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        // The program is ending: the box goes, and the loop outside sees the quit too.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessage(w, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  const int result = dp->ended ? dp->result : (LiveWindow(w) != nullptr ? 0 : -1);
  Close(dp);
  return result;
}

// Lists the controls whose text needs more width than they have, by the same measure as
// WidenToFit; empty when all fit or the box is unknown.
std::vector<std::string> UnfitControls(HWND dialog) {
  std::vector<std::string> out;
  auto it = Dialogs().find(dialog);
  if (it == Dialogs().end()) return out;
  for (auto& c : it->second->controls) {
    const Fit fit = FitOf(*c, it->second->font);
    if (fit.need > fit.have)
      out.push_back("control " + std::to_string(c->id) + " \"" + CodePageToUtf8(c->text.data(), c->text.size()) +
                    "\" needs " + std::to_string(fit.need) + " pixels across, has " + std::to_string(fit.have));
  }
  return out;
}

// Function pointers need no per-instance thunk here, so the procedure is returned as it is and
// there is nothing to free.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

int DialogBoxParam(HINSTANCE, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
  // Templates are found by name only; a numeric resource id is refused.
  if (templateName == nullptr || IS_INTRESOURCE(templateName)) return -1;
  const ResourceEntry* e = FindResource("DIALOG", templateName);
  if (e == nullptr) return -1;
  // The entry has a size; copying it into a string gives the parser a text that ends in a zero.
  const std::string text(reinterpret_cast<const char*>(e->data), e->size);
  DialogTemplate t;
  if (!ParseDialogTemplate(text.c_str(), &t)) return -1;
  return RunDialog(t, owner, proc, param, DialogRun{});
}

int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

// Only marks the box as ended: the window and controls stay usable until the current message
// returns to RunDialog's loop. A later call before that replaces the result.
BOOL EndDialog(HWND dialog, int result) {
  Dialog* d = DialogOf(dialog);
  if (d == nullptr) return FALSE;
  d->ended = true;
  d->result = result;
  // Wakes the box's loop when it was called from outside a message of its own.
  PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}

// TRUE means the message was dealt with, dispatch included, so the caller must not dispatch it
// again. Keys sent to the box itself, with no target control, go through DialogWndProc, where the
// program's procedure gets them first.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  Dialog* d = DialogOf(dialog);
  if (d == nullptr || msg == nullptr) return FALSE;
  Control* target = ControlOf(msg->hwnd);
  const bool ours = msg->hwnd == dialog || (target != nullptr && target->dialog == dialog);
  if (!ours) return FALSE;
  if (target != nullptr && msg->message == WM_KEYDOWN) {
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool dialogKey = vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
    const bool open = target->kind == Control::Kind::DropDownList && target->list.dropped;
    if (dialogKey || (open && (vk == VK_RETURN || vk == VK_ESCAPE))) {
      DialogKey(d, vk);
      return TRUE;
    }
    // Only for buttons: other controls get their letters as ordinary input through the dispatch
    // below.
    if (IsButton(*target) && DialogKey(d, vk)) return TRUE;
  }
  // Alt by itself and Alt+F4 stay with the window. Alt with a letter or digit is used up here even
  // when no control matches; then it beeps.
  if (msg->message == WM_SYSKEYDOWN && msg->wParam != VK_MENU && msg->wParam != VK_F4) {
    const UINT vk = static_cast<UINT>(msg->wParam);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
      if (!Mnemonic(d, static_cast<char>(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk))) MessageBeep(MB_OK);
      return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Control* c = Find(DialogOf(dialog), id);
  return c != nullptr ? c->hwnd : nullptr;
}

int GetDlgCtrlID(HWND control) {
  Control* c = ControlOf(control);
  return c != nullptr ? c->id : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND c = GetDlgItem(dialog, id);
  return c != nullptr ? static_cast<BOOL>(SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (c == nullptr) {
    // An unknown control leaves an empty string, so the caller does not read an unset buffer.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(SendMessage(c, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (c == nullptr) return FALSE;
  SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c != nullptr ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c != nullptr ? SendMessage(c, msg, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Dialog* d = DialogOf(dialog);
  if (d == nullptr || rect == nullptr) return FALSE;
  // Converts the edges themselves, with RunDialog's rounding: 10 units at baseX 7 are 17.5, so 18
  // pixels.
  rect->left = MulDiv(rect->left, d->baseX, 4);
  rect->right = MulDiv(rect->right, d->baseX, 4);
  rect->top = MulDiv(rect->top, d->baseY, 8);
  rect->bottom = MulDiv(rect->bottom, d->baseY, 8);
  return TRUE;
}

void FocusMoved(HWND dialog, HWND control) {
  Dialog* d = DialogOf(dialog);
  if (d == nullptr) return;
  // When the box loses the focus the last control stays remembered, so that WM_SETFOCUS can give
  // it back on return.
  if (control != nullptr) d->focus = control;
  RedrawButtons(d);
}
