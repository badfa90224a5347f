// The table the art generator writes at build time.
#pragma once

#include "resources/resources.h"

extern const ResourceEntry kResourceTable[];
extern const size_t kResourceTableSize;
