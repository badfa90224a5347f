// The real window system, through SDL2's window surfaces (no OpenGL, no vsync).
#pragma once

#include <memory>

#include "platform/backend/backend.h"

// Null when the video system cannot be started.
std::unique_ptr<Backend> MakeSdlBackend();
