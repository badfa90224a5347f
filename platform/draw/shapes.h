// Filled shapes drawn with the selected pen and brush.
#pragma once

#include "platform/types.h"

// The ellipse inscribed in (left, top) to (right, bottom), the right and bottom edges
// outside; outlined with the pen and filled with the brush.
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
