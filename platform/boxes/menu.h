// Menus: the menu bar the layer draws above a window's client area, its pop-ups and one
// level of sub-menus, with check marks, grayed items and "&" mnemonics. The bar is worked
// with the mouse or the keyboard (Alt alone or F10 to reach it, Alt+letter to open a
// pop-up, the arrow keys, Enter, Escape, the marked letters). A chosen item posts
// WM_COMMAND to the window with its id and lParam 0. The bar takes its own line above
// the client area, which keeps its size.
#pragma once

#include "platform/types.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// The menu resource of that name (any case); null when there is none.
HMENU LoadMenu(HINSTANCE instance, const char* name);
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
// Puts another menu on a window that has a menu bar (the same menu in another language);
// the bar keeps its line. FALSE for a window without a bar, or no menu.
BOOL SetMenu(HWND hwnd, HMENU menu);
// MF_BYCOMMAND looks through the sub-menus too. Both return the item's previous state
// (MF_GRAYED | MF_DISABLED, or MF_CHECKED), 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's MF_ flags; 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a pop-up
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// Draws the window's menu bar again.
BOOL DrawMenuBar(HWND hwnd);
