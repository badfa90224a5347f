/*
 * Defines the one shared text buffer; each new text overwrites the last.
 */
#include "base/scratch.h"

char tmpStr[4352];
