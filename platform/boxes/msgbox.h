// Message boxes: a text with an icon and OK, OK and Cancel, or Yes and No. A box without a
// caption of its own is titled "Error". With an owner it is centred over it and the owner
// is disabled; task-modal and system-modal boxes disable every window of the program; a
// box without an owner is centred on the screen. The box plays its icon's sound.
#pragma once

#include "platform/types.h"

constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

// Returns IDOK, IDCANCEL, IDYES or IDNO (0 when the box cannot be shown). Escape answers
// IDCANCEL, or IDOK in a box with OK alone.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
