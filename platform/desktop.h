// Starting and stopping the desktop on the real window system, and the one-copy rule.
#pragma once

#include "platform/types.h"

// Chooses the SDL backend and claims the program's per-user name. *prevInstance is non-null
// when another copy of program runs for this user: FindWindow then finds its windows and
// BringWindowToTop raises them. False when the window system cannot be used.
bool StartDesktop(const char* program, HINSTANCE* instance, HINSTANCE* prevInstance);
// Destroys the remaining windows and closes the window system.
void StopDesktop();
