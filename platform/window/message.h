// The message queue of the program's one thread: posted messages, input from the window
// system, and the WM_PAINT and WM_TIMER messages made on demand when the queue is empty.
#pragma once

#include "platform/types.h"

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Queues a message for hwnd (or, with hwnd null, for the thread); FALSE when hwnd is not a window.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls hwnd's window procedure at once and returns its result; 0 when hwnd is not a window.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE while the window procedure that runs now was called by SendMessage, FALSE when the
// message came out of the queue.
BOOL InSendMessage();
// Takes (PM_REMOVE) or looks at the next message for hwnd (any window when null) whose
// number lies in [first, last] (0, 0: any). FALSE when there is none; never waits.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
// Waits for and takes the next message; FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Returns once a message is in the queue; the program uses no processor meanwhile.
BOOL WaitMessage();
// Posts the WM_CHAR (WM_SYSCHAR) of a key-down message, if the key makes a character.
BOOL TranslateMessage(const MSG* msg);
// The high bit is set while the key is held down.
int16_t GetKeyState(int vk);
LRESULT DispatchMessage(const MSG* msg);
// WM_QUIT with this code arrives once the queue holds no posted message any more.
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Calls hook on the program's thread each time the layer takes in the window system's
// events, for work that other threads hand over (the end of a sound). At most four.
void AddEventPumpHook(void (*hook)());
// Ours: wakes the program's wait for messages, from any thread, so that the event pump
// (and its hooks) runs soon: for work that a thread of the program's own sees coming.
void WakeEventWait();
