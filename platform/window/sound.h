// The system's short warning sounds.
#pragma once

#include "platform/types.h"

// A short tone of ours, one per kind (MB_OK, MB_ICONEXCLAMATION, ...); silent where there is
// no audio device.
BOOL MessageBeep(UINT type);
