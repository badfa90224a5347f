// The art generator's pieces: each returns the finished bytes of its resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Resource {
  std::string type, name;
  std::vector<uint8_t> bytes;
};

std::vector<Resource> MakeCursors();
std::vector<Resource> MakeBoardsStonesDice();
std::vector<Resource> MakeLogo();
std::vector<Resource> MakeIcons();
