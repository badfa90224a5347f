// The five board effects of every recipe of base/themes.h (ThemeEffects), each in its
// theme's material.
#pragma once

#include "base/themes.h"
#include "synth.h"

enum class BoardFx { kPickUp, kPutDown, kCapture, kCancel, kScore };

Sound BoardEffect(ThemeEffects recipe, BoardFx fx);
// The peak the effect is written at, which sets its loudness against the others.
double BoardEffectPeak(ThemeEffects recipe, BoardFx fx);
