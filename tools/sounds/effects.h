// The game's sound effects, one function each; a theme number chooses the material.
#pragma once

#include "synth.h"

Sound DiceRoll();
Sound GiveDice();
Sound DiceClay();
Sound Boo();
Sound Win(int which);
Sound PickUp(int theme);
Sound PutDown(int theme);
Sound Capture(int theme);
Sound Cancel(int theme);
Sound Score(int theme);
