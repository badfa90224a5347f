// The tables the generators write at build time: the art generator's pictures, cursors
// and icons, and the menus and dialog templates read from their text description.
#pragma once

#include "resources/resources.h"

extern const ResourceEntry kResourceTable[];
extern const size_t kResourceTableSize;
extern const ResourceEntry kTextResourceTable[];
extern const size_t kTextResourceTableSize;
