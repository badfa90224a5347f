// The two themes' songs, written as notes.
#pragma once

#include <string>

bool WriteSong0(const std::string& path);
bool WriteSong1(const std::string& path);
