// The game on the real desktop.
#include "platform/media/mcistring.h"
#include "platform/platform.h"
#include "shell/main.h"

int main() {
  HINSTANCE instance = nullptr;
  HINSTANCE previous = nullptr;
  if (!StartDesktop("wopple", &instance, &previous)) return 1;
  const int code = WINMAIN(instance, previous, "", SW_SHOWNORMAL);
  // Reached after WINMAIN's early exits as well as after a normal end; the desktop is stopped
  // last.
  MciShutdown();
  StopDesktop();
  return code;
}
