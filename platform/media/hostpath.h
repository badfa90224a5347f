// Windows-style file names on the host.
#pragma once

#include <string>

// The host file a name means: '\' becomes '/'; when that file does not exist, a regular
// file whose name differs only in case in the same folder. Empty when there is none.
std::string HostPath(const std::string& name);
