// The board effects of the five later themes, each in its theme's material.
#pragma once

#include "synth.h"

enum class BoardFx { kPickUp, kPutDown, kCapture, kCancel, kScore };

// theme 2 marble, 3 planes, 4 trains, 5 space, 6 the court of King Arthur.
Sound ThemedEffect(int theme, BoardFx fx);
