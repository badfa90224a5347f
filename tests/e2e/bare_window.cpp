// The plainest SDL window that shows the same picture as the demo: the yardstick the
// measurement script compares our layer with.
#include <SDL.h>

#include <cstdio>
#include <ctime>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("Bare SDL", 42, 62, 960, 512, 0);
  SDL_Surface* s = SDL_GetWindowSurface(win);
  const Uint32 colours[3] = {SDL_MapRGB(s->format, 255, 0, 0), SDL_MapRGB(s->format, 0, 255, 0),
                             SDL_MapRGB(s->format, 0, 0, 255)};
  for (int band = 0; band < 3; ++band) {
    SDL_Rect r{band * 320, 0, 320, 256};
    SDL_FillRect(s, &r, colours[band]);
  }
  SDL_Rect rest{0, 256, 960, 256};
  SDL_FillRect(s, &rest, SDL_MapRGB(s->format, 40, 40, 40));
  SDL_UpdateWindowSurface(win);
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  std::printf("ready %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
  std::fflush(stdout);
  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q)) break;
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
