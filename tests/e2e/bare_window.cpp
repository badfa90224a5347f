// The plainest SDL window that shows the same picture as the demo: the yardstick the
// measurement scripts compare our layer and the game with.
// Usage: e2e_bare_window [SCALE [audio|quiet [RATE]]] — a 480 x 256 picture enlarged SCALE
// times (2 when not given); with "audio", also the audio device the game opens, through
// SDL_mixer; with RATE, it presents a 32 x 32 block (enlarged) RATE times a second, looking
// at the event queue between presents, as the game's animations do.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const bool audio = argc > 2 && std::strcmp(argv[2], "audio") == 0;
  const int rate = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("Bare SDL", 42, 62, 480 * scale, 256 * scale, 0);
  SDL_Surface* s = SDL_GetWindowSurface(win);
  const Uint32 colours[3] = {SDL_MapRGB(s->format, 255, 0, 0), SDL_MapRGB(s->format, 0, 255, 0),
                             SDL_MapRGB(s->format, 0, 0, 255)};
  for (int band = 0; band < 3; ++band) {
    SDL_Rect r{band * 160 * scale, 0, 160 * scale, 128 * scale};
    SDL_FillRect(s, &r, colours[band]);
  }
  SDL_Rect rest{0, 128 * scale, 480 * scale, 128 * scale};
  SDL_FillRect(s, &rest, SDL_MapRGB(s->format, 40, 40, 40));
  // The same device as the game's sounds: 44.1 kHz, 16-bit stereo, 1024-frame buffers.
  const bool opened =
      audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  if (audio && !opened) std::fprintf(stderr, "bare: no audio: %s\n", SDL_GetError());
  SDL_UpdateWindowSurface(win);
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  std::printf("ready %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
  std::fflush(stdout);
  SDL_Event e;
  if (rate > 0) {
    // A block that moves along the picture, one present each step, as a sliding stone.
    const Uint64 period = SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
    Uint64 next = SDL_GetPerformanceCounter();
    for (int step = 0;; ++step) {
      bool quit = false;
      while (SDL_PollEvent(&e))
        quit = quit || e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q);
      if (quit) break;
      const Uint64 now = SDL_GetPerformanceCounter();
      if (now < next) {
        // Asleep until the next step, to the microsecond: no spinning.
        std::this_thread::sleep_for(std::chrono::microseconds((next - now) * 1000000 / SDL_GetPerformanceFrequency()));
        continue;
      }
      next += period;
      SDL_Rect r{(step % 448) * scale, 96 * scale, 32 * scale, 32 * scale};
      SDL_FillRect(s, &r, colours[step % 3]);
      SDL_UpdateWindowSurfaceRects(win, &r, 1);
    }
  } else {
    while (SDL_WaitEvent(&e))
      if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q)) break;
  }
  if (opened) Mix_CloseAudio();
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
