/*
 * Builds the whole PNG in memory, from rows through one zlib stream to length-prefixed chunks, and
 * opens the output only once compression has succeeded.
 */
#include "tools/sheet/png.h"

#include <zlib.h>

#include <cstdio>

namespace {

// Most significant byte first, as PNG requires: 480 becomes 0, 0, 1, 224.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, so start is taken after the length is
  // written.
  uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
  Put32(out, uint32_t(crc));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  return WritePngChannels(path, width, height, rgb, 3);
}

// Rows are top-down without padding; pixels must hold height * width * channels bytes.
bool WritePngChannels(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                      int channels) {
  const size_t stride = size_t(width) * size_t(channels);
  std::vector<uint8_t> raw;
  raw.reserve(size_t(height) * (stride + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const uint8_t* row = pixels.data() + size_t(y) * stride;
    raw.insert(raw.end(), row, row + stride);
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  // compress2 has replaced the worst-case bound in packedSize with the real length; the unused
  // tail must not enter IDAT.
  packed.resize(packedSize);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, uint32_t(width));
  Put32(header, uint32_t(height));
  // 8-bit RGB or RGBA, deflate, no filter set, no interlace.
  header.insert(header.end(), {8, uint8_t(channels == 4 ? 6 : 2), 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});

  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing comes first so the file is closed even after a short write, and buffered data that
  // fails to flush also returns false.
  return std::fclose(f) == 0 && ok;
}
