// A minimal PNG writer: 8-bit RGB or RGBA, no filtering, one compressed stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
// channels 3: RGB; 4: RGBA.
bool WritePngChannels(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels, int channels);
