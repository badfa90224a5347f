// The program's scratch text buffer; a text composed here is used at once. Large enough
// for a path of today's file systems, which the sound names are formed from.
#pragma once

extern char tmpStr[4352];
