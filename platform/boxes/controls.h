// The controls of dialog boxes, inside the layer: each has a window handle of its own (for
// GetDlgItem and the messages the program sends it) but no native window; the box paints
// it and hands it the mouse and the keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/boxes/resdesc.h"
#include "platform/types.h"

// What a push button or check box keeps.
struct ButtonPart {
  bool checked = false;
  bool pressed = false;  // held down
  bool inside = false;   // the pointer over the button it holds down
};

// What an edit box keeps: the caret and the other end of the selection, in characters, and
// the first pixel column shown.
struct EditPart {
  size_t caret = 0, anchor = 0;
  int scroll = 0;
  bool autoHScroll = false;
  size_t limit = 0;  // most characters typing may leave in the box; 0: no limit
};

// What a list box or drop-down list keeps: the entries, the selection, the first entry
// shown, and for a drop-down list whether it is open and how tall it is open (field and
// list, pixels); the scroll thumb being dragged; the last click, for double clicks.
struct ListPart {
  std::vector<std::string> items;
  std::vector<int> glyphs;   // per entry: 0 none, 1 folder, 2 open folder, 3 drive (file boxes)
  std::vector<int> indents;  // per entry: steps of indentation, for a folder tree
  int sel = -1;
  int top = 0;
  bool dropped = false;
  int droppedHeight = 0;
  int selBeforeDrop = -1;
  bool draggingThumb = false;
  int thumbGrab = 0;
  uint32_t lastClickTime = 0;
  int lastClickItem = -1;
};

struct Control {
  using Kind = ControlTemplate::Kind;
  Kind kind = Kind::LText;
  int id = -1;
  HWND hwnd = nullptr;
  HWND dialog = nullptr;
  RECT rect{};  // client pixels of the box; for a drop-down list, the closed field
  std::string text;
  bool enabled = true;
  HICON icon = nullptr;  // Kind::Icon
  ButtonPart button;     // the buttons and check boxes
  EditPart edit;         // Kind::Edit
  ListPart list;         // Kind::ListBox and Kind::DropDownList
};

struct Dialog;

// The square of a check box, in pixels, beside its text.
constexpr int kCheckSide = 13;

// The controls' window procedure, and their class.
LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
Control* ControlOf(HWND hwnd);
void RegisterControl(Control* c);
void ForgetControl(Control* c);

bool TakesFocus(const Control& c);
bool IsButton(const Control& c);  // push button or check box
bool IsPushButton(const Control& c);
// Where the open list of a drop-down list lies, in client pixels of the box.
RECT DroppedRect(const Control& c);
// Everything the control may have drawn on: its rectangle and an open list.
RECT Extent(const Control& c);
void PaintControl(Control& c, bool isDefault, bool focused, const RECT& clip);
// The mouse on the control (client pixels of the box): down, move while held, up.
void ControlMouse(Control& c, UINT msg, int x, int y);
void ControlWheel(Control& c, int delta);
void CloseDropDown(Control& c, bool keep);
void Redraw(const Control& c);
void Notify(const Control& c, WORD code);
// Presses the button: a check box flips; the box hears BN_CLICKED.
void ClickButton(Control& c);
int ItemHeight(const Control& c);

// The box a control belongs to.
Dialog* DialogOf(HWND dialog);
HFONT DialogFont(const Dialog* d);
HWND DialogFocus(const Dialog* d);
// The control that has the focus in its box changed (null: the box lost it).
void FocusMoved(HWND dialog, HWND control);
