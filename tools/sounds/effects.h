// The game's sound effects, one function each. The five board effects here are those of
// the wooden pieces (wood) and of the polished stone ones (not wood).
#pragma once

#include "synth.h"

Sound DiceRoll();
Sound GiveDice();
Sound DiceClay();
Sound Boo();
Sound Win(int which);
Sound PickUp(bool wood);
Sound PutDown(bool wood);
Sound Capture(bool wood);
Sound Cancel(bool wood);
Sound Score(bool wood);
