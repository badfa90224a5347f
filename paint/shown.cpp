/*
 * Holds two hooks for the drawing code, the record to draw and the sound player; null gives an
 * empty record or silence.
 */
#include "paint/shown.h"

namespace {

const GAME_DATA kEmpty{};
const GAME_DATA* shown = &kEmpty;
void (*showSound)(HWND, int16_t) = nullptr;

}  // namespace

const GAME_DATA& ShownGame() { return *shown; }
void SetShownGame(const GAME_DATA* game) { shown = game != nullptr ? game : &kEmpty; }

void ShowSound(HWND hwnd, int16_t fx) {
  if (showSound != nullptr) showSound(hwnd, fx);
}
void SetShowSound(void (*play)(HWND, int16_t)) { showSound = play; }
