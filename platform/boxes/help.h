// The help viewer: a window of the layer's own that shows a plain-text help file, wrapped
// to its width and scrolled with the wheel, the scroll bar and the keys (arrows, Page Up,
// Page Down, Space, Home, End; Escape closes it). The file's first line is the window's
// title; a line "# text" starts a heading, "- text" an item of a list, an empty line a
// new paragraph. A file named without a folder is looked for beside the program, then in
// the current folder, ignoring case. The viewer belongs to the program's window it was asked
// from (it stays above it, full screen too) and is no larger than the screen it opens on.
#pragma once

#include "platform/types.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;

// HELP_INDEX (or HELP_CONTEXT) opens the file at its start, or brings the open viewer to
// the front; HELP_QUIT closes the viewer. FALSE when the file cannot be read.
BOOL WinHelp(HWND hwnd, const char* helpFile, UINT command, DWORD data);
// The viewer's window while it is open, else null.
HWND HelpWindow();
