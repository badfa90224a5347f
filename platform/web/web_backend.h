// The browser: one canvas instead of a desktop. Every native window is a framebuffer placed
// on the canvas and composed there in stacking order; input goes to the window under the
// pointer (or the one a held button started in). Waits hand control back to the page.
#pragma once

#include <memory>

#include "platform/backend/backend.h"

// Null when the canvas cannot be used.
std::unique_ptr<Backend> MakeWebBackend();
