// 8-bit pictures in memory, and the bitmap resources they are loaded from.
//
// A picture is one block: a 40-byte header, a 1024-byte colour table at offset 40 and the
// pixel rows at offset 1064, bottom row first, each row padded to a multiple of 4 bytes.
// Pixels are palette indices. Coordinates count x from the left and y from the top.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The same opaque handle the rest of the program uses for a module instance.
struct InstanceHandle;
using HINSTANCE = InstanceHandle*;

struct BITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // positive: rows stored bottom-up
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(std::endian::native == std::endian::little, "pictures are little-endian");
static_assert(sizeof(BITMAPINFOHEADER) == 40);

using PDIB = BITMAPINFOHEADER*;

constexpr uint32_t kDibColorsOffset = 40;
constexpr uint32_t kDibPixelsOffset = 1064;

// Bytes in one stored row of a picture `width` pixels wide.
constexpr uint32_t DibStride(int32_t width) { return (uint32_t(width) + 3) & ~3u; }

// A zero-filled block of siz bytes; null when memory runs out.
void* ALLOCATE(uint32_t siz);
// Releases a block from ALLOCATE; null is ignored.
void FREE(void* p);

// A new picture, identity colour table, all pixels 0; null when memory runs out or when
// a side is negative.
PDIB CREATE256DIB(int16_t width, int16_t height);
// Releases a picture from CREATE256DIB; null is ignored.
void DELETEDIB(PDIB pDIB);
// Writes the 16-bit indices 0..255 just after the header; null is ignored.
void NORMALIZEDIBCOLORS(PDIB lpDib);
// Copies the 1024-byte colour table of pSrc over that of pDest.
void COPYDIBPALETTE(PDIB pDest, const BITMAPINFOHEADER* pSrc);

// The byte of pixel (x, y), or null outside the picture.
uint8_t* GETDIBPIXELADDRESS(PDIB pDIB, int16_t x, int16_t y);
const uint8_t* GETDIBPIXELADDRESS(const BITMAPINFOHEADER* pDIB, int16_t x, int16_t y);

// Bitmap resources are compiled into the program. A loaded one is used like a platform
// resource: lock it to read the packed picture, then unlock and free it.
struct ResourceEntry;
using HDIBRESOURCE = const ResourceEntry*;

// The bitmap resource of that name (case-insensitive); 0 when hInst is null, the name is
// empty, there is no such bitmap, or it is not a whole 8-bit picture (IsWholeDib).
HDIBRESOURCE LOADDIBRESOURCE(HINSTANCE hInst, const char* lpszBmpName);
// size bytes at data hold a 40-byte header of an uncompressed 8-bit picture, the full
// colour table and every pixel row the header promises.
bool IsWholeDib(const unsigned char* data, size_t size);
// A read-only pointer to the resource's packed picture; null for a null handle.
const BITMAPINFOHEADER* LOCKDIBRESOURCE(HDIBRESOURCE hRes);
void UNLOCKDIBRESOURCE(HDIBRESOURCE hRes);
void FREEDIBRESOURCE(HDIBRESOURCE hRes);
