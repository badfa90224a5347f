/*
 * Passes the beep on to the backend, or fails without one.
 */
#include "platform/window/sound.h"

#include "platform/internal.h"

BOOL MessageBeep(UINT type) {
  if (!HaveBackend()) return FALSE;
  CurrentBackend().Beep(type);
  return TRUE;
}
