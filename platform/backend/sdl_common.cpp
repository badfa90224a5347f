/*
 * Two separate conversions that keep no state of their own. Keys go by symbol alone, modifiers
 * ignored: contiguous runs are shifted by arithmetic, the rest go through a switch. A cursor
 * picture is packed into two bit planes for SDL to build a cursor from; the caller's pointer then
 * holds that cursor until the next picture replaces it.
 */
#include "platform/backend/sdl_common.h"

#include <vector>

UINT VirtualKey(const SDL_Keysym& k) {
  const SDL_Keycode c = k.sym;
  if (c >= SDLK_a && c <= SDLK_z) return static_cast<UINT>('A' + (c - SDLK_a));
  if (c >= SDLK_0 && c <= SDLK_9) return static_cast<UINT>('0' + (c - SDLK_0));
  if (c >= SDLK_F1 && c <= SDLK_F12) return VK_F1 + static_cast<UINT>(c - SDLK_F1);
  // SDL's keypad codes run 1 to 9 with 0 after them, while the virtual keys start at 0: hence the
  // + 1, and a case of its own for 0.
  if (c >= SDLK_KP_1 && c <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(c - SDLK_KP_1);
  switch (c) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS:
    case SDLK_PLUS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

SDL_Cursor* MakeSdlCursor(const CursorImage& image) {
  const int rowBytes = (image.width + 7) / 8;
  std::vector<Uint8> data(static_cast<size_t>(rowBytes) * image.height), mask(data.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t ink = image.pixels[static_cast<size_t>(y) * image.width + x];
      // Rows are padded to whole bytes, leftmost pixel in the highest bit: at width 10 a row takes
      // 2 bytes, and x = 9 sets 0x40 in the second.
      const Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
      const size_t i = static_cast<size_t>(y) * rowBytes + x / 8;
      if (ink == 0 || ink == 3) data[i] |= bit;
      if (ink == 0 || ink == 1) mask[i] |= bit;
    }
  }
  return SDL_CreateCursor(data.data(), mask.data(), image.width, image.height, image.hotX, image.hotY);
}

void ShowSdlCursor(const CursorImage* image, SDL_Cursor*& current) {
  if (image == nullptr) {
    // current is kept while hidden, so the next picture still frees it.
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor* c = MakeSdlCursor(*image);
  if (c == nullptr) return;
  // Set before the old one is freed: SDL falls back to its default cursor when the active one
  // goes.
  SDL_SetCursor(c);
  SDL_ShowCursor(SDL_ENABLE);
  if (current != nullptr) SDL_FreeCursor(current);
  current = c;
}
