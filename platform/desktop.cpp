/*
 * Creates the backend for the target platform, installs it and reports whether another copy of the
 * program holds the name. The backend is owned here and the platform gets a plain pointer, so
 * StopDesktop destroys the windows and detaches the backend before freeing it.
 */
#include "platform/desktop.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/web_backend.h"
#else
#include "platform/backend/sdl_backend.h"
#endif
#include "platform/internal.h"

namespace {

std::unique_ptr<Backend> sdl;
InstanceHandle thisCopy;
InstanceHandle firstCopy{"first copy"};

}  // namespace

bool StartDesktop(const char* program, HINSTANCE* instance, HINSTANCE* prevInstance) {
#ifdef __EMSCRIPTEN__
  sdl = MakeWebBackend();  // the page: one canvas, no window system
#else
  sdl = MakeSdlBackend();
#endif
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
  // Covers a failed start and a repeated stop.
  if (sdl == nullptr) return;
  while (!P().windows.empty()) DestroyWindow(P().windows.back().get());
  ResetPlatform();
  SetBackend(nullptr);
  sdl.reset();
}
