#include "game/services.h"

char tmpStr[4352];

namespace {

SilentServices silent;
GameServices* current = &silent;

}  // namespace

GameServices& Services() { return *current; }

void SetServices(GameServices* services) { current = services != nullptr ? services : &silent; }
