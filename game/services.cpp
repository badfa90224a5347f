/*
 * Holds the one services pointer, which falls back to silent, never null.
 */
#include "game/services.h"

namespace {

SilentServices silent;
GameServices* current = &silent;

}  // namespace

GameServices& Services() { return *current; }

void SetServices(GameServices* services) { current = services != nullptr ? services : &silent; }
