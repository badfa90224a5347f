// Loaded into a program with LD_PRELOAD by scripts/measure-game.sh: writes to the file named
// by FIRST_FRAME_FILE one line "WIDTHxHEIGHT NANOSECONDS TITLE" (the real-time clock) the
// first time each shown window reaches the screen, then lets SDL go on as usual.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

namespace {

void Note(SDL_Window* window) {
  static std::set<Uint32> seen;
  const char* path = std::getenv("FIRST_FRAME_FILE");
  if (path == nullptr || window == nullptr) return;
  if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) || !seen.insert(SDL_GetWindowID(window)).second) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%dx%d %lld %s\n", w, h, static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec,
                 SDL_GetWindowTitle(window));
    std::fclose(f);
  }
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto next = Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = next(window, rects, count);
  Note(window);
  return result;
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = next(window);
  Note(window);
  return result;
}
