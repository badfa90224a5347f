#include "dib/dib.h"

#include <cstdlib>
#include <cstring>

#include "resources/resources.h"

namespace {

uint8_t* Bytes(PDIB p) { return reinterpret_cast<uint8_t*>(p); }
const uint8_t* Bytes(const BITMAPINFOHEADER* p) { return reinterpret_cast<const uint8_t*>(p); }

int64_t PixelOffset(const BITMAPINFOHEADER* p, int16_t x, int16_t y) {
  if (x < 0 || y < 0 || int32_t(x) >= p->biWidth || int32_t(y) >= p->biHeight) return -1;
  return int64_t(kDibPixelsOffset) + int64_t(DibStride(p->biWidth)) * (p->biHeight - y - 1) + x;
}

}  // namespace

void* ALLOCATE(uint32_t siz) { return std::calloc(siz == 0 ? 1 : siz, 1); }

void FREE(void* p) { std::free(p); }

PDIB CREATE256DIB(int16_t width, int16_t height) {
  // A negative side would make the image size wrap around into a tiny block.
  if (width < 0 || height < 0) return nullptr;
  const uint32_t image = DibStride(width) * uint32_t(height);
  auto* p = static_cast<PDIB>(ALLOCATE(image + kDibPixelsOffset));
  if (p == nullptr) return nullptr;
  p->biSize = 40;
  p->biWidth = width;
  p->biHeight = height;
  p->biPlanes = 1;
  p->biBitCount = 8;
  p->biSizeImage = image;
  NORMALIZEDIBCOLORS(p);
  return p;
}

void DELETEDIB(PDIB pDIB) { FREE(pDIB); }

void NORMALIZEDIBCOLORS(PDIB lpDib) {
  if (lpDib == nullptr) return;
  uint8_t* table = Bytes(lpDib) + lpDib->biSize;
  for (unsigned i = 0; i < 256; ++i) {
    table[2 * i] = uint8_t(i);
    table[2 * i + 1] = 0;
  }
}

void COPYDIBPALETTE(PDIB pDest, const BITMAPINFOHEADER* pSrc) {
  if (pDest == nullptr || pSrc == nullptr) return;
  std::memcpy(Bytes(pDest) + kDibColorsOffset, Bytes(pSrc) + kDibColorsOffset, 1024);
}

uint8_t* GETDIBPIXELADDRESS(PDIB pDIB, int16_t x, int16_t y) {
  if (pDIB == nullptr) return nullptr;
  int64_t at = PixelOffset(pDIB, x, y);
  return at < 0 ? nullptr : Bytes(pDIB) + at;
}

const uint8_t* GETDIBPIXELADDRESS(const BITMAPINFOHEADER* pDIB, int16_t x, int16_t y) {
  if (pDIB == nullptr) return nullptr;
  int64_t at = PixelOffset(pDIB, x, y);
  return at < 0 ? nullptr : Bytes(pDIB) + at;
}

HDIBRESOURCE LOADDIBRESOURCE(HINSTANCE hInst, const char* lpszBmpName) {
  if (hInst == nullptr || lpszBmpName == nullptr || lpszBmpName[0] == '\0') return nullptr;
  const ResourceEntry* res = FindResource("BITMAP", lpszBmpName);
  return res != nullptr && IsWholeDib(res->data, res->size) ? res : nullptr;
}

// Every reader takes the colours at 40 and the pixels at 1064 and trusts the header's
// size: a picture that is not laid out so, or shorter than its rows, is not a picture.
bool IsWholeDib(const unsigned char* data, size_t size) {
  if (data == nullptr || size < kDibPixelsOffset) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, data, sizeof h);
  if (h.biSize != 40 || h.biPlanes != 1 || h.biBitCount != 8 || h.biCompression != 0) return false;
  if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > 32767 || h.biHeight > 32767) return false;
  return size - kDibPixelsOffset >= size_t{DibStride(h.biWidth)} * static_cast<size_t>(h.biHeight);
}

const BITMAPINFOHEADER* LOCKDIBRESOURCE(HDIBRESOURCE hRes) {
  return hRes == nullptr ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(hRes->data);
}

// The resources live in the program's read-only data: nothing to unlock or release.
void UNLOCKDIBRESOURCE(HDIBRESOURCE) {}
void FREEDIBRESOURCE(HDIBRESOURCE) {}
