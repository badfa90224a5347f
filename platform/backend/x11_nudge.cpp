#include "platform/backend/x11_nudge.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {

// Window managers put their frames between the root and a program's window.
constexpr int kDepth = 3;

void Nudge(Display* d, Window w, const char* className, int depth) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint) != 0) {
    const bool ours = hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    if (ours) {
      XEvent e{};
      e.xexpose.type = Expose;
      e.xexpose.window = w;
      e.xexpose.width = 1;
      e.xexpose.height = 1;
      XSendEvent(d, w, False, ExposureMask, &e);
    }
  }
  if (depth == 0) return;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return;
  for (unsigned i = 0; i < count; ++i) Nudge(d, children[i], className, depth - 1);
  if (children != nullptr) XFree(children);
}

}  // namespace

void SetWindowClass(SDL_Window* window, const char* className) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XClassHint hint{const_cast<char*>(className), const_cast<char*>(className)};
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

bool NudgeWindowsOfClass(const char* className) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  Nudge(d, DefaultRootWindow(d), className, kDepth);
  XFlush(d);
  XCloseDisplay(d);
  return true;
}
