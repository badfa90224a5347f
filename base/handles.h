// Opaque handles handed through the program unchanged; the platform layer defines the
// structs. Every layer names the window and the instance by these aliases.
#pragma once

struct WindowHandle;
struct InstanceHandle;
using HWND = WindowHandle*;
using HINSTANCE = InstanceHandle*;
