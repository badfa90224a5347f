// Dialog boxes from templates (resources of type "DIALOG", looked up by name), run
// modally with a nested message loop; and the calls that read and set their controls.
//
// A box is a top-level window of its own, placed relative to its owner's client area in
// dialog units of the template's font (a quarter of the font's average character width
// across, an eighth of its height down). While it is up the owner is disabled: clicks on
// it are refused with a beep. When it closes, the owner is enabled and activated again.
//
// The dialog procedure gets WM_INITDIALOG (return 1: the focus goes to the first control
// that takes it), WM_COMMAND (wParam: the control's id, with a notification code in the
// high word; lParam: the control), WM_TIMER, WM_PAINT, WM_DESTROY, the mouse buttons on
// the box outside its controls, and WM_KEYDOWN while no control has the focus.
// Keys: Tab and Shift+Tab move the focus, Enter is the default button (or the focused
// push button), Escape is command IDCANCEL, Space presses the focused button or check box.
#pragma once

#include "platform/types.h"

using DLGPROC = int (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = DLGPROC;

constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_INITDIALOG = 0x0110;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Notifications in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT LB_ERR = -1;

// The procedure itself: there are no code segments to bind it to. Null for a null procedure.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

// Runs the box until EndDialog; returns EndDialog's result, -1 when the box cannot be made.
int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// The box closes once the message being handled is done.
BOOL EndDialog(HWND dialog, int result);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
// Copies at most size - 1 characters and a terminating zero; returns the count copied.
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog manager's keys for a message of the box or one of its controls; TRUE when
// the message was taken (translated and dispatched, or acted on).
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// Dialog units of the box's font to pixels of its client area.
BOOL MapDialogRect(HWND dialog, RECT* rect);
