// Writes the window icon as a PNG of the given size for the desktop's icon theme: each
// pixel of the 32 x 32 picture becomes a square block, index 0 transparent.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/resources.h"
#include "tools/sheet/png.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE OUTPUT.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  const ResourceEntry* icon = FindResource("ICON", "aawopple");
  if (icon == nullptr || size < 32 || size % 32 != 0 || icon->size < 1064 + 32 * 32) {
    std::fprintf(stderr, "wopple-icon: no 32 x 32 icon, or a size not a multiple of 32\n");
    return 1;
  }
  const unsigned char* colours = icon->data + 40;
  const unsigned char* bits = icon->data + 1064;
  const int scale = size / 32;
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t index = bits[(31 - y / scale) * 32 + x / scale];  // rows are stored bottom-up
      uint8_t* px = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      px[0] = colours[index * 4 + 2];
      px[1] = colours[index * 4 + 1];
      px[2] = colours[index * 4];
      px[3] = index == 0 ? 0 : 255;
    }
  }
  return WritePngChannels(argv[2], size, size, rgba, 4) ? 0 : 1;
}
