// Everything the program calls on the desktop.
#pragma once

#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/icon.h"
#include "platform/menu.h"
#include "platform/dc.h"
#include "platform/desktop.h"
#include "platform/dibits.h"
#include "platform/message.h"
#include "platform/palette.h"
#include "platform/shapes.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/types.h"
#include "platform/window.h"
