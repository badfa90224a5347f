// Not a benchmark of speed: the same-work floor of scripts/measure-game.sh. A plain SDL
// program that does what the game does for the figure at hand, and nothing of ours: a window
// of the main window's size, the same audio device, the same two fonts with the texts of the
// menu bar and the panels drawn, and then, by mode:
//   idle            waits (the floor of waiting for a roll with music off);
//   text            waits, with no audio device and only the first font (the floor of a
//                   window of ours that draws a text and plays nothing);
//   wav FILE        loops the samples of FILE on the mixer (music on, after its first pass:
//                   FILE is the song rendered by wopple-render-song);
//   present HZ      presents a 64 x 64 block of the window HZ times a second (the computer's
//                   moves, the game-over show: the game's own present rate, counted by the
//                   probe).
// Prints "ready NANOSECONDS" (the real-time clock) after its first present.
// Usage: wopple-floor WIDTH HEIGHT MODE [ARG]
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: wopple-floor WIDTH HEIGHT idle|wav FILE|present HZ\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const char* mode = argv[3];
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("Floor", 42, 62, width, height, 0);
  SDL_Surface* s = SDL_GetWindowSurface(win);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 40, 40));
  const bool text = std::strcmp(mode, "text") == 0;
  // The menu bar's font and the panels' font, with texts of their lengths.
  if (TTF_Init() == 0) {
    const char* fonts[2] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    const char* texts[2] = {"Game  Options  Boards  Help", "Player #1   Player #2   12"};
    for (int i = 0; i < (text ? 1 : 2); ++i) {
      TTF_Font* font = TTF_OpenFont(fonts[i], 2 * (i == 0 ? 13 : 16));
      if (font == nullptr) continue;
      SDL_Surface* t = TTF_RenderUTF8_Blended(font, texts[i], SDL_Color{255, 255, 255, 255});
      if (t != nullptr) {
        SDL_Rect at{8, 4 + i * 40, 0, 0};
        SDL_BlitSurface(t, nullptr, s, &at);
        SDL_FreeSurface(t);
      }
      TTF_CloseFont(font);
    }
  }
  SDL_UpdateWindowSurface(win);
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  std::printf("ready %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
  std::fflush(stdout);
  // The game opens its audio device with the first sound, after its first frame.
  if (!text && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) std::fprintf(stderr, "floor: no audio\n");

  Mix_Chunk* song = nullptr;
  if (std::strcmp(mode, "wav") == 0 && argc > 4) {
    song = Mix_LoadWAV(argv[4]);
    if (song == nullptr || Mix_PlayChannel(-1, song, -1) < 0) std::fprintf(stderr, "floor: cannot play %s\n", argv[4]);
  }
  const double hz = std::strcmp(mode, "present") == 0 && argc > 4 ? std::atof(argv[4]) : 0;
  const Uint64 period = hz > 0 ? static_cast<Uint64>(SDL_GetPerformanceFrequency() / hz) : 0;
  Uint64 next = SDL_GetPerformanceCounter() + period;
  int shade = 0;
  for (;;) {
    SDL_Event e;
    const bool got = period == 0 ? SDL_WaitEvent(&e) != 0 : SDL_PollEvent(&e) != 0;
    if (got && (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_q))) break;
    if (period == 0 || got) continue;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now < next) {
      const auto wait = std::chrono::nanoseconds((next - now) * 1000000000ull / SDL_GetPerformanceFrequency());
      std::this_thread::sleep_for(std::min(wait, std::chrono::nanoseconds(10000000)));
      continue;
    }
    next += period;
    // A moving block, as a carried stone: only its square goes to the screen.
    SDL_Rect r{(shade * 8) % std::max(1, width - 64), height / 2, 64, 64};
    SDL_FillRect(s, &r, SDL_MapRGB(s->format, static_cast<Uint8>(shade++), 200, 0));
    SDL_UpdateWindowSurfaceRects(win, &r, 1);
  }
  if (song != nullptr) Mix_FreeChunk(song);
  if (!text) Mix_CloseAudio();
  TTF_Quit();
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
