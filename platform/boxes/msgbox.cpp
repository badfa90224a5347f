/*
 * Builds a dialog template in memory, measured in pixels around the wrapped text, and runs it with
 * MessageProc as its procedure. The layout grows from the text outwards: the wrapped lines give
 * the text's size, text and icon together give the content's bottom, and the buttons hang below
 * that. MessageProc ends the dialog with the id of the button pressed, which comes back through
 * RunDialog as the answer.
 */
#include "platform/boxes/msgbox.h"

#include <algorithm>

#include "base/i18n.h"
#include "platform/boxes/dialog.h"
#include "platform/boxes/dialog_internal.h"
#include "platform/draw/gfx.h"
#include "platform/draw/icon.h"
#include "platform/window/sound.h"

namespace {

constexpr int kMargin = 12;
constexpr int kIconGap = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;

struct Answers {
  UINT type;
};

int MessageProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg != WM_COMMAND) return 0;
  const auto* a = static_cast<const Answers*>(DialogData(dialog));
  const int id = LOWORD(wParam);
  // The low four bits hold the button set, so other flags do not disturb the comparison: MB_YESNO
  // | MB_DEFBUTTON2 is 0x0104 and gives 4.
  const UINT buttons = a->type & 0x0F;
  switch (id) {
    case IDOK:
    case IDYES:
    case IDNO: EndDialog(dialog, id); return 1;
    case IDCANCEL:
      // Escape: Cancel where there is one, OK where OK stands alone, nothing otherwise.
      if (buttons == MB_OKCANCEL) EndDialog(dialog, IDCANCEL);
      else if (buttons == MB_OK) EndDialog(dialog, IDOK);
      // Handled even when nothing ended: a Yes/No box stays open on Escape.
      return 1;
    default: return 0;
  }
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  HFONT f = gfx::UiFont();
  const UINT iconKind = type & 0xF0;
  HICON icon = nullptr;
  switch (iconKind) {
    case MB_ICONHAND: icon = LoadIcon(nullptr, IDI_HAND); break;
    case MB_ICONQUESTION: icon = LoadIcon(nullptr, IDI_QUESTION); break;
    case MB_ICONEXCLAMATION: icon = LoadIcon(nullptr, IDI_EXCLAMATION); break;
    case MB_ICONASTERISK: icon = LoadIcon(nullptr, IDI_ASTERISK); break;
    default: break;
  }
  const std::vector<std::string> lines = gfx::Wrap(f, text != nullptr ? text : "", kMaxTextWidth);
  int textWidth = 0;
  for (const std::string& l : lines) textWidth = std::max(textWidth, gfx::Width(f, l));
  const int lineHeight = gfx::Height(f);
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;

  DialogTemplate t;
  t.caption = caption != nullptr ? caption : TR("Error");
  t.face = "Arial";
  const int textLeft = icon != nullptr ? kMargin + 32 + kIconGap : kMargin + 6;
  // A text lower than the icon is centred against it: one line of 16 pixels starts at 12 + (32 -
  // 16) / 2 = 20. A taller one starts at the margin.
  const int textTop = icon != nullptr ? kMargin + std::max(0, (32 - textHeight) / 2) : kMargin + 4;
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];

  struct Button {
    const char* label;
    int id;
  };
  std::vector<Button> buttons;
  switch (type & 0x0F) {
    case MB_OKCANCEL: buttons = {{TR("OK"), IDOK}, {TR("Cancel"), IDCANCEL}}; break;
    case MB_YESNO: buttons = {{TR("&Yes"), IDYES}, {TR("&No"), IDNO}}; break;
    default: buttons = {{TR("OK"), IDOK}}; break;
  }
  // One gap fewer than buttons: two take 2 * 75 + 8 = 158 pixels.
  const int rowWidth =
      static_cast<int>(buttons.size()) * kButtonWidth + (static_cast<int>(buttons.size()) - 1) * kButtonGap;
  // The icon's bottom counts too, or a one-line text would pull the buttons up into it.
  const int contentBottom = std::max(icon != nullptr ? kMargin + 32 : 0, textTop + textHeight);
  const int captionRoom = gfx::Width(f, t.caption) + 48;
  const int width = std::max({textLeft + textWidth + kMargin + 6, rowWidth + 2 * kMargin, captionRoom});
  const int buttonTop = contentBottom + 14;
  t.cx = width;
  t.cy = buttonTop + kButtonHeight + 10;

  if (icon != nullptr)
    t.controls.push_back({ControlTemplate::Kind::Icon, kIconId, kMargin, kMargin, 32, 32, "", false});
  t.controls.push_back(
      {ControlTemplate::Kind::LText, kTextId, textLeft, textTop, textWidth + 6, textHeight, joined, false});
  // With OK alone MB_DEFBUTTON2 has no second button to point at, so the first stays the default.
  const size_t def = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
  int x = (width - rowWidth) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    t.controls.push_back({i == def ? ControlTemplate::Kind::DefPushButton : ControlTemplate::Kind::PushButton,
                          buttons[i].id, x, buttonTop, kButtonWidth, kButtonHeight, buttons[i].label, false});
    x += kButtonWidth + kButtonGap;
  }
  // The default button first, so that it has the focus when the box opens.
  if (def == 1) std::swap(t.controls[t.controls.size() - 2], t.controls[t.controls.size() - 1]);

  // Lives on this stack frame; MessageProc reads it through how.data while RunDialog is running.
  Answers answers{type};
  DialogRun how;
  // The sizes above come from font measurements, not from dialog units.
  how.pixels = true;
  how.place = owner != nullptr ? DialogRun::Place::CentreOwner : DialogRun::Place::CentreScreen;
  how.wholeProgram = (type & (MB_TASKMODAL | MB_SYSTEMMODAL)) != 0;
  how.data = &answers;
  if (icon != nullptr) how.icons.push_back({kIconId, icon});
  MessageBeep(iconKind);
  const int r = RunDialog(t, owner, MessageProc, 0, how);
  return r < 0 ? 0 : r;
}
