// Draws the contact sheet of the game's art: every picture through its own palette (the
// stones and dice through their board's), cursors and icons, and every board laid out
// as in play, all enlarged twice and labelled. Usage: wopple-sheet OUTPUT.png
// With --boards, every board in play side by side at its own size instead.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/themes.h"
#include "dib/dib.h"
#include "dib/fast32.h"
#include "dib/palette.h"
#include "resources/resources.h"
#include "tools/common/font5x7.h"
#include "tools/sheet/png.h"

namespace {

// Pixels of the sheet per pixel of a picture: 2, or 1 for the boards side by side.
int zoom = 2;

struct Sheet {
  int w, h;
  std::vector<uint8_t> rgb;
  Sheet(int width, int height) : w(width), h(height), rgb(size_t(width) * size_t(height) * 3, 0) {}

  void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  }
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Put(x, y, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
  }
  // The grey squares that show where a picture is transparent.
  void Checker(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        uint8_t v = ((x - x0) / 8 + (y - y0) / 8) % 2 ? 0x9A : 0xB4;
        Put(x, y, v, v, v);
      }
  }
  void Text(int x, int y, const std::string& s, int cell, uint32_t c) {
    for (size_t i = 0; i < s.size(); ++i)
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if (GlyphBit(s[i], gx, gy))
            Fill(x + (int(i) * 6 + gx) * cell, y + gy * cell, x + (int(i) * 6 + gx + 1) * cell, y + (gy + 1) * cell, c);
  }
};

const BITMAPINFOHEADER* Bitmap(const char* name) {
  static const HINSTANCE self = reinterpret_cast<HINSTANCE>(uintptr_t(1));
  const BITMAPINFOHEADER* p = LOCKDIBRESOURCE(LOADDIBRESOURCE(self, name));
  if (p == nullptr) std::fprintf(stderr, "wopple-sheet: no bitmap %s\n", name);
  return p;
}

// The colours a picture is shown with: the reserved ones, and entries 10-245 of the
// board (or logo) picture, exactly as the game builds them.
struct Colours {
  RGBQUAD c[256];
};
Colours PaletteOf(const BITMAPINFOHEADER* picture) {
  MASTER_PALETTE pal{};
  MASTERPALETTEINIT(&pal);
  pal.StartReserved = pal.StopReserved = 0xFFFF;
  SETPALETTEFROMDIB(&pal, picture);
  Colours out;
  std::memcpy(out.c, pal.Colors, sizeof out.c);
  MASTERPALETTEFREE(&pal);
  return out;
}
Colours OwnTable(const BITMAPINFOHEADER* picture) {
  Colours out;
  std::memcpy(out.c, reinterpret_cast<const uint8_t*>(picture) + 40, sizeof out.c);
  return out;
}

void Blit(Sheet& s, const BITMAPINFOHEADER* p, const Colours& pal, int x0, int y0, bool transparent) {
  if (p == nullptr) return;
  for (int y = 0; y < p->biHeight; ++y)
    for (int x = 0; x < p->biWidth; ++x) {
      uint8_t v = *GETDIBPIXELADDRESS(p, int16_t(x), int16_t(y));
      if (transparent && v == 0) continue;
      const RGBQUAD& c = pal.c[v];
      for (int k = 0; k < zoom * zoom; ++k)
        s.Put(x0 + x * zoom + k % zoom, y0 + y * zoom + k / zoom, c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
}

void Cursor(Sheet& s, const char* name, int x0, int y0) {
  const ResourceEntry* e = FindResource("CURSOR", name);
  if (e == nullptr) return;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      size_t byte = size_t(y) * 4 + size_t(x) / 8;
      unsigned bit = 0x80u >> (x % 8);
      bool andBit = e->data[4 + byte] & bit, xorBit = e->data[132 + byte] & bit;
      if (andBit && !xorBit) continue;
      uint8_t v = xorBit ? 255 : 0;
      for (int k = 0; k < zoom * zoom; ++k) s.Put(x0 + x * zoom + k % zoom, y0 + y * zoom + k / zoom, v, v, v);
    }
  // The hot spot, as a small red tick beside the cursor's box.
  int hx = e->data[0], hy = e->data[2];
  s.Fill(x0 + hx * zoom, y0 - 5, x0 + hx * zoom + 2, y0 - 1, 0xE02020);
  s.Fill(x0 - 5, y0 + hy * zoom, x0 - 1, y0 + hy * zoom + 2, 0xE02020);
}

// A board as the game composes it: stones at home and on the track, two dice, then the
// panel texts drawn over it in white.
void Composed(Sheet& s, const char* key, int x0, int y0) {
  const BITMAPINFOHEADER* board = Bitmap(key);
  const BITMAPINFOHEADER* stone[2] = {Bitmap((std::string(key) + "0").c_str()),
                                      Bitmap((std::string(key) + "1").c_str())};
  const BITMAPINFOHEADER* dice = Bitmap("DICE");
  if (!board || !stone[0] || !stone[1] || !dice) return;
  PDIB scratch = CREATE256DIB(480, 256);
  const int32_t stride = int32_t(DibStride(480));
  COPYDIBBITS(GETDIBPIXELADDRESS(scratch, 0, 255), GETDIBPIXELADDRESS(board, 0, 255), 480, 256, stride, stride);
  auto lay = [&](const BITMAPINFOHEADER* pic, int sx, int sy, int px) {
    TRANSCOPYDIBBITS(GETDIBPIXELADDRESS(scratch, int16_t(sx), int16_t(sy + 31)),
                     GETDIBPIXELADDRESS(pic, int16_t(px), 31), 32, 32, stride, int32_t(DibStride(pic->biWidth)), 0);
  };
  for (int k = 0; k < 12; ++k) lay(stone[0], 0, 32 + 8 * k, 0);
  for (int k = 0; k < 8; ++k) lay(stone[1], 448, 32 + 8 * k, 0);
  lay(stone[0], 32 * 3, 32 + 64 * 1, 0);
  lay(stone[0], 32 * 5, 32 + 64 * 2, 0);
  lay(stone[1], 32 * 6, 32, 0);
  lay(stone[1], 32 * 6, 64, 0);
  lay(stone[1], 32 * 9, 32 + 64 * 1, 0);
  lay(stone[1], 32 * 11, 32 + 64 * 2, 0);
  lay(dice, 96, 224, 32 * 5);
  lay(dice, 128, 224, 32 * 3);
  Blit(s, scratch, PaletteOf(board), x0, y0, false);
  DELETEDIB(scratch);
  // Stand-ins for the panel font: white text at each panel's (left + 4, top + 2).
  s.Text(x0 + 68 * zoom, y0 + 6 * zoom, "Ann", zoom * 2 - 1, 0xFFFFFF);
  s.Text(x0 + 9 * zoom, y0 + 238 * zoom, "12", zoom * 2 - 1, 0xFFFFFF);
  s.Text(x0 + 452 * zoom, y0 + 238 * zoom, "10", zoom * 2 - 1, 0xFFFFFF);
}

// Every board in play, four to a row, at its own size; the place after the last board
// shows every theme's two stones, three themes to a row.
int Boards(const char* file) {
  zoom = 1;
  const int m = 12, label = 18;
  const int rows = (kBoardCount + 1 + 3) / 4;
  const int stoneRows = (kBoardCount + 2) / 3;
  // The stones' place is as high as a board's, or higher when there are many themes.
  const int last = std::max(label + 256, label + stoneRows * 80);
  Sheet s(m * 5 + 480 * 4, m * (rows + 1) + (label + 256) * (rows - 1) + last);
  s.Fill(0, 0, s.w, s.h, 0x2B2D33);
  for (int i = 0; i < kBoardCount; ++i) {
    const int x = m + (i % 4) * (480 + m), y = m + (i / 4) * (label + 256 + m);
    const std::string key = ThemePictureName(i);
    s.Text(x, y, key, 2, 0xE8E8E8);
    Composed(s, key.c_str(), x, y + label);
  }
  const int x0 = m + (kBoardCount % 4) * (480 + m), y0 = m + (kBoardCount / 4) * (label + 256 + m);
  s.Text(x0, y0, "STONES", 2, 0xE8E8E8);
  zoom = 2;
  for (int i = 0; i < kBoardCount; ++i)
    for (int side = 0; side < 2; ++side) {
      const std::string name = ThemePictureName(i, side);
      const int x = x0 + (i % 3) * 160 + side * 70, y = y0 + label + (i / 3) * 80;
      s.Checker(x, y, x + 64, y + 64);
      Blit(s, Bitmap(name.c_str()), PaletteOf(Bitmap(ThemePictureName(i).c_str())), x, y, true);
    }
  if (!WritePng(file, s.w, s.h, s.rgb)) {
    std::fprintf(stderr, "wopple-sheet: cannot write %s\n", file);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--boards") == 0) return Boards(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [--boards] OUTPUT.png\n", argv[0]);
    return 2;
  }
  const int m = 24, label = 22, big = 480 * zoom, bigH = 256 * zoom;
  const int themes = kBoardCount;
  Sheet s(m * 3 + big * 2, m * (themes + 2) + (label + bigH) * (themes + 1) + 8);
  s.Fill(0, 0, s.w, s.h, 0x2B2D33);
  auto labelled = [&](int x, int y, const std::string& name) { s.Text(x, y, name, 2, 0xE8E8E8); };

  int x1 = m, x2 = m * 2 + big, y = m;
  for (int board = 0; board < kBoardCount; ++board) {
    const std::string key = ThemePictureName(board);
    labelled(x1, y, key);
    labelled(x2, y, key + " in play");
    Blit(s, Bitmap(key.c_str()), PaletteOf(Bitmap(key.c_str())), x1, y + label, false);
    Composed(s, key.c_str(), x2, y + label);
    y += label + bigH + m;
  }
  labelled(x1, y, "ZEKLOGO");
  Blit(s, Bitmap("ZEKLOGO"), PaletteOf(Bitmap("ZEKLOGO")), x1, y + label, false);

  // The small pictures, on grey squares where they are transparent.
  int sx = x2, sy = y;
  auto small = [&](const std::string& name, int w, int h, auto draw) {
    if (sx + std::max(w * zoom, int(name.size()) * 12) > x2 + big) sx = x2, sy += label + 32 * zoom + 18;
    labelled(sx, sy, name);
    s.Checker(sx, sy + label, sx + w * zoom, sy + label + h * zoom);
    draw(sx, sy + label);
    sx += std::max(w * zoom, int(name.size()) * 12) + 20;
  };
  for (int board = 0; board < kBoardCount; ++board)
    for (int side = 0; side < 2; ++side) {
      const std::string key = ThemePictureName(board), name = ThemePictureName(board, side);
      small(name, 32, 32,
            [&](int px, int py) { Blit(s, Bitmap(name.c_str()), PaletteOf(Bitmap(key.c_str())), px, py, true); });
    }
  small("DICE on ZEK", 224, 32,
        [&](int px, int py) { Blit(s, Bitmap("DICE"), PaletteOf(Bitmap("ZEK")), px, py, true); });
  small("DICE on SPACE", 224, 32,
        [&](int px, int py) { Blit(s, Bitmap("DICE"), PaletteOf(Bitmap("SPACE")), px, py, true); });
  for (const char* name : {"curNo", "curDie", "curMove", "curPoint", "curThink"})
    small(name, 32, 32, [&](int px, int py) { Cursor(s, name, px, py); });
  for (int i = 0; i <= 7; ++i) {
    std::string name = i < 7 ? "ANICON" + std::to_string(i) : "aawopple";
    const ResourceEntry* e = FindResource("ICON", name.c_str());
    small(name, 32, 32, [&](int px, int py) {
      if (e == nullptr) return;
      auto* p = reinterpret_cast<const BITMAPINFOHEADER*>(e->data);
      Blit(s, p, OwnTable(p), px, py, true);
    });
  }

  if (!WritePng(argv[1], s.w, s.h, s.rgb)) {
    std::fprintf(stderr, "wopple-sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
