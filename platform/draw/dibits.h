// Transfer of 8-bit device-independent pictures to a window, pixel for pixel.
#pragma once

#include "dib/dib.h"
#include "dib/palette.h"
#include "platform/types.h"

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
constexpr DWORD SRCCOPY = 0x00CC0020;

// Copies the source rectangle (xSrc, ySrc from the picture's bottom-left corner, as the
// picture is stored bottom-up) of an uncompressed 8-bit picture to the destination
// rectangle of hdc, clipped to it. With DIB_PAL_COLORS the colour table holds 16-bit
// indices into the palette selected in hdc; with DIB_RGB_COLORS it holds RGBQUADs.
// Only 1:1 transfers with SRCCOPY are made. Returns the number of rows copied, 0 on error.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFOHEADER* header, UINT usage, DWORD rop);
inline int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  return StretchDIBits(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits,
                       &info->bmiHeader, usage, rop);
}
