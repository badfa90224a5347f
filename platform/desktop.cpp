/*
 * Owns the backend and the instance handles from StartDesktop until StopDesktop takes them down in
 * reverse.
 */
#include "platform/desktop.h"

#include "platform/backend/backend.h"
#include "platform/internal.h"

namespace {

std::unique_ptr<Backend> sdl;
InstanceHandle thisCopy;
InstanceHandle firstCopy{"first copy"};

}  // namespace

bool StartDesktop(const char* program, HINSTANCE* instance, HINSTANCE* prevInstance) {
  sdl = MakeDesktopBackend();
  if (sdl == nullptr) return false;
  ResetPlatform();
  SetBackend(sdl.get());
  InstallPaletteDisplay();
  P().firstCopy = CurrentBackend().ClaimInstance(program);
  thisCopy.program = program;
  *instance = &thisCopy;
  *prevInstance = P().firstCopy ? nullptr : &firstCopy;
  return true;
}

void StopDesktop() {
  // Makes a stop without a successful start, or a second stop, harmless.
  if (sdl == nullptr) return;
  while (!P().windows.empty()) DestroyWindow(P().windows.back().get());
  ResetPlatform();
  // The platform lets go of the pointer before the backend is freed.
  SetBackend(nullptr);
  sdl.reset();
}
