// Reading the blocks of the resource description (resources/boxes.rc): menus and dialog
// templates, kept as text in the resource table and read when they are used. Their texts
// come out in the player's language (base/i18n.h), so that no caller changes.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct ControlTemplate {
  enum class Kind { LText, CText, RText, PushButton, DefPushButton, AutoCheckBox, Edit, DropDownList, ListBox, Icon };
  Kind kind = Kind::LText;
  int id = -1;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string text;
  bool autoHScroll = false;  // an edit box that scrolls instead of stopping when full
};

struct DialogTemplate {
  std::string caption;
  int points = 10;
  std::string face;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units, relative to the owner's client area
  std::vector<ControlTemplate> controls;
};

struct MenuTemplate {
  std::string text;  // empty with no children and id 0: a separator
  UINT id = 0;
  bool checked = false, grayed = false;
  bool popup = false;
  std::vector<MenuTemplate> children;
};

// The tokens of the description, line by line: words, numbers and quoted texts.
bool ParseDialogTemplate(const char* text, DialogTemplate* out);
// The top-level pop-ups of a MENU block.
bool ParseMenuTemplate(const char* text, std::vector<MenuTemplate>* out);
