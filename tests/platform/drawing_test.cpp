/*
 * Draws into a test window and reads its pixels back, to check picture transfers, palettes, text,
 * ellipses and the lifetime of drawing objects. A picture's pixel value is looked up in the
 * picture's own table, which gives an index into the palette selected in the device context, so a
 * test selects its palette before it transfers. The Drawing fixture owns the window's context and
 * the palette and pictures its helpers make; Text builds on it with a dark board and a font.
 * Expected colours are computed from the same formulas that filled the picture and the palette.
 */
#include <cstring>

#include "dib/dib.h"
#include "dib/palette.h"
#include "tests/platform/fixture.h"

namespace {

// Holds one device context for the whole test, so selected objects, colours and modes carry over
// from one call to the next.
class Drawing : public WindowTest {
 protected:
  void SetUp() override {
    main = Make("main");
    // Handles the messages left from making the window before drawing starts, so a pending paint
    // cannot interfere later.
    desk.runUntilIdle();
    dc = GetDC(main);
  }
  void TearDown() override {
    // The context goes first, so that the palette is no longer selected in it when it is deleted.
    ReleaseDC(main, dc);
    for (PDIB d : dibs) DELETEDIB(d);
    if (palette != nullptr) DeleteObject(palette);
  }

  // A palette whose every entry has a colour of its own.
  HPALETTE Palette() {
    // LOGPALETTE already includes one entry, so 255 more make room for 256.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
      lp->palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
    // Kept for TearDown, which deletes the one palette held here; a second call in the same test
    // would drop the first.
    palette = CreatePalette(lp);
    return palette;
  }
  // The colour Palette() gives entry i. The mask matches the wrap of the BYTE cast there: for 100,
  // blue is 700 & 255 = 188, giving (100, 155, 188).
  static COLORREF Colour(int i) { return RGB(i, 255 - i, (i * 7) & 255); }

  PDIB Picture(int16_t w, int16_t h, uint8_t (*value)(int x, int y)) {
    // The new picture's table maps each value to the palette index of the same number, so a test
    // that leaves the table alone can expect Colour(value).
    PDIB d = CREATE256DIB(w, h);
    for (int16_t y = 0; y < h; ++y)
      for (int16_t x = 0; x < w; ++x) *GETDIBPIXELADDRESS(d, x, y) = value(x, y);
    // The fixture frees the picture in TearDown; tests must not delete it themselves.
    dibs.push_back(d);
    return d;
  }

  // The transfer of one rectangle of a 480 x 256 picture to the same place, as the board does.
  int Show(PDIB d, int x, int y, int w, int h) {
    // The source y is counted from the bottom of the picture, the window's from the top. For y 40
    // and height 64 in a 256-row picture, the source starts at 256 - 104 = 152. Returns the number
    // of rows transferred.
    return StretchDIBits(dc, x, y, w, h, x, d->biHeight - (y + h), w, h,
                         reinterpret_cast<const uint8_t*>(d) + kDibPixelsOffset, d, DIB_PAL_COLORS, SRCCOPY);
  }

  HWND main = nullptr;
  HDC dc = nullptr;
  HPALETTE palette = nullptr;
  std::vector<PDIB> dibs;
};

// Neighbours differ by 1 across and by 3 down, so a shifted or flipped transfer shows up. The sum
// wraps at 256: (131, 103) gives 440, stored as 184.
uint8_t Ramp(int x, int y) { return static_cast<uint8_t>(x + 3 * y); }

TEST_F(Drawing, ATransferShowsEachPixelThroughTheSelectedPalette) {
  SelectPalette(dc, Palette(), FALSE);
  RealizePalette(dc);
  PDIB board = Picture(480, 256, Ramp);
  EXPECT_EQ(Show(board, 100, 40, 32, 64), 64);
  for (int y = 40; y < 104; ++y)
    for (int x = 100; x < 132; ++x) ASSERT_EQ(desk.pixel(main, x, y), Colour(Ramp(x, y))) << x << "," << y;
  // The pixels just beyond each side keep the window's white: the rectangle covers x 100 to 131
  // and y 40 to 103.
  const COLORREF white = RGB(255, 255, 255);
  EXPECT_EQ(desk.pixel(main, 99, 40), white);
  EXPECT_EQ(desk.pixel(main, 132, 40), white);
  EXPECT_EQ(desk.pixel(main, 100, 39), white);
  EXPECT_EQ(desk.pixel(main, 100, 104), white);
}

TEST_F(Drawing, ATransferIsClippedToTheClientArea) {
  SelectPalette(dc, Palette(), FALSE);
  PDIB stone = Picture(32, 32, Ramp);
  const int rows =
      StretchDIBits(dc, 470, 240, 32, 32, 0, 0, 32, 32, reinterpret_cast<const uint8_t*>(stone) + kDibPixelsOffset,
                    stone, DIB_PAL_COLORS, SRCCOPY);
  // The client area ends at y 256, so 16 of the 32 rows fit, and the return value counts just
  // those.
  EXPECT_EQ(rows, 16);
  EXPECT_EQ(desk.pixel(main, 470, 240), Colour(Ramp(0, 0)));
  // The last visible pixel is column 9, row 15 of the stone. The top of the picture has to survive
  // the clipping, although its rows are stored last.
  EXPECT_EQ(desk.pixel(main, 479, 255), Colour(Ramp(9, 15)));
}

TEST_F(Drawing, TheColourTableMapsPixelValuesToPaletteIndices) {
  SelectPalette(dc, Palette(), FALSE);
  PDIB d = Picture(4, 1, [](int x, int) { return static_cast<uint8_t>(x); });
  // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of colours.
  auto* table = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d) + kDibColorsOffset);
  // Reversed, so that a transfer ignoring the table would fail: values 0 to 3 must show palette
  // entries 255 to 252.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint16_t>(255 - v);
  StretchDIBits(dc, 10, 10, 4, 1, 0, 0, 4, 1, reinterpret_cast<uint8_t*>(d) + kDibPixelsOffset, d, DIB_PAL_COLORS,
                SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(desk.pixel(main, 10 + x, 10), Colour(255 - x));
}

// The palette changed in place (a fade, a new theme) or the picture's colour table edited:
// the next transfer shows the new colours, not those of the transfer before.
TEST_F(Drawing, ATransferAfterAPaletteOrTableChangeShowsTheNewColours) {
  SelectPalette(dc, Palette(), FALSE);
  PDIB d = Picture(4, 1, [](int x, int) { return static_cast<uint8_t>(x); });
  const auto* bits = reinterpret_cast<const uint8_t*>(d) + kDibPixelsOffset;
  StretchDIBits(dc, 10, 10, 4, 1, 0, 0, 4, 1, bits, d, DIB_PAL_COLORS, SRCCOPY);
  ASSERT_EQ(desk.pixel(main, 12, 10), Colour(2));

  // Edits the entry behind the same handle without selecting the palette again. Colours remembered
  // by handle or address alone would now be out of date.
  palette->palPalEntry[2] = {1, 2, 3, 0};
  StretchDIBits(dc, 10, 10, 4, 1, 0, 0, 4, 1, bits, d, DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(desk.pixel(main, 12, 10), RGB(1, 2, 3)) << "the same palette, one entry changed";
  EXPECT_EQ(desk.pixel(main, 11, 10), Colour(1));

  // Value 1 now points to palette entry 200. The pixels and their address stay the same, so the
  // table's contents have to be looked at on each transfer.
  reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d) + kDibColorsOffset)[1] = 200;
  StretchDIBits(dc, 10, 10, 4, 1, 0, 0, 4, 1, bits, d, DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(desk.pixel(main, 11, 10), Colour(200)) << "the picture's table, one entry changed";
  EXPECT_EQ(desk.pixel(main, 12, 10), RGB(1, 2, 3));
}

TEST_F(Drawing, RefusesWhatItDoesNotDo) {
  PDIB d = Picture(8, 8, Ramp);
  const auto* bits = reinterpret_cast<const uint8_t*>(d) + kDibPixelsOffset;
  // Each call differs from a valid transfer in one respect, and a refusal is reported as 0 rows.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 16, 16, 0, 0, 8, 8, bits, d, DIB_PAL_COLORS, SRCCOPY), 0) << "stretching";
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 8, 8, 0, 0, 8, 8, bits, d, DIB_PAL_COLORS, 0x00EE0086), 0) << "other raster ops";
  EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 8, 8, 0, 0, 8, 8, bits, d, DIB_PAL_COLORS, SRCCOPY), 0);
}

TEST_F(Drawing, TheMasterPaletteRealizesThroughTheLayer) {
  MASTER_PALETTE pal{};
  ASSERT_EQ(MASTERPALETTEINIT(&pal), 1);
  // The display's reserved colours: black and dark red first, white last.
  EXPECT_EQ(pal.Colors[0].rgbRed + pal.Colors[0].rgbGreen + pal.Colors[0].rgbBlue, 0);
  EXPECT_EQ(pal.Colors[1].rgbRed, 128);
  EXPECT_EQ(pal.Colors[255].rgbBlue, 255);
  EXPECT_EQ(pal.Colors[255].rgbRed, 255);

  PDIB picture = Picture(480, 256, Ramp);
  auto* colours = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(picture) + kDibColorsOffset);
  // RGBQUAD lists blue first, so entry i has blue i, green 200 and red 255 - i.
  for (int i = 0; i < 256; ++i) colours[i] = {static_cast<BYTE>(i), 200, static_cast<BYTE>(255 - i), 0};
  ASSERT_EQ(SETPALETTEFROMDIB(&pal, picture), 1);
  // Must follow SETPALETTEFROMDIB: it turns the picture's table from colours into palette indices,
  // after which the colours could no longer be read from it.
  NORMALIZEDIBCOLORS(picture);

  seen.clear();
  // 256 entries less the 20 reserved ones leave 236 to be taken by the picture.
  EXPECT_EQ(SETPALETTETOHDC(dc, &pal), 236u) << "every picture entry took a display colour";
  EXPECT_EQ(Count(main, WM_PALETTECHANGED), 1);
  // No entry changes, so no second WM_PALETTECHANGED goes out; a window that realizes its palette
  // in answer to that message would otherwise set off another round.
  EXPECT_EQ(SETPALETTETOHDC(dc, &pal), 0u) << "realizing it again changes nothing";
  EXPECT_EQ(Count(main, WM_PALETTECHANGED), 1);

  Show(picture, 0, 32, 480, 192);
  // Ramp(20, 40) is 140, so the pixel shows red 115, green 200 and blue 140.
  EXPECT_EQ(desk.pixel(main, 20, 40), RGB(255 - Ramp(20, 40), 200, Ramp(20, 40)));
  // Index 255 of the picture shows the reserved white, not the picture's own entry.
  PDIB white = Picture(1, 1, [](int, int) { return uint8_t{255}; });
  StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, reinterpret_cast<uint8_t*>(white) + kDibPixelsOffset, white, DIB_PAL_COLORS,
                SRCCOPY);
  EXPECT_EQ(desk.pixel(main, 0, 0), RGB(255, 255, 255));
  MASTERPALETTEFREE(&pal);
}

TEST_F(Drawing, OnlyTheActiveWindowTakesOverTheDisplayColours) {
  HWND other = Make("other");
  // The window made last is the active one, which leaves main in the background.
  ASSERT_EQ(GetActiveWindow(), other);
  SelectPalette(dc, Palette(), FALSE);
  EXPECT_EQ(RealizePalette(dc), 0u);
  HDC otherDc = GetDC(other);
  // The same palette as in main's context, so the different results come from which window is
  // active.
  SelectPalette(otherDc, palette, FALSE);
  EXPECT_GT(RealizePalette(otherDc), 0u);
  PALETTEENTRY e[256];
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, e), 256u);
  // Entry 100 has red 100 in Palette(). Entry 5 would have red 5 there, so the 128 below shows
  // that the reserved colour was kept.
  EXPECT_EQ(e[100].peRed, 100);
  EXPECT_EQ(e[5].peRed, 128) << "the reserved colours stay";
  // The call returns the previous setting, so this pair checks both values and puts the static
  // colours back.
  EXPECT_EQ(SetSystemPaletteUse(screen, SYSPAL_NOSTATIC), SYSPAL_STATIC);
  EXPECT_EQ(SetSystemPaletteUse(screen, SYSPAL_STATIC), SYSPAL_NOSTATIC);
  ReleaseDC(nullptr, screen);
  ReleaseDC(other, otherDc);
}

class Text : public Drawing {
 protected:
  void SetUp() override {
    // The base comes first: it makes the window and the context used below.
    Drawing::SetUp();
    // A dark board to write on.
    std::vector<uint8_t> block(sizeof(LOGPALETTE));
    // One entry is enough, as the board's pixels are all 0, and LOGPALETTE has room for it without
    // extra space.
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 1;
    lp->palPalEntry[0] = {0, 0, 64, 0};
    palette = CreatePalette(lp);
    SelectPalette(dc, palette, FALSE);
    // Covers the whole 480 x 256 client area, so any pixel that is not kBoard afterwards was drawn
    // by the test.
    Show(Picture(480, 256, [](int, int) { return uint8_t{0}; }), 0, 0, 480, 256);
    font = CreateFont(16, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, nullptr);
    old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
  }
  void TearDown() override {
    // A selected font cannot be deleted, so the old one goes back into the context before the
    // deletion and before the base releases the context.
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(font));
    Drawing::TearDown();
  }
  // Pixels inside r that are no longer the board, and whether any outside r are.
  int Inked(const RECT& r, bool* outside) {
    // The whole client area is searched, and r's right and bottom edges are outside it. The flag
    // is reset on each call, so callers may pass it uninitialized.
    int inside = 0;
    *outside = false;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 480; ++x) {
        if (desk.pixel(main, x, y) == kBoard) continue;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) ++inside;
        else *outside = true;
      }
    return inside;
  }
  static constexpr COLORREF kBoard = RGB(0, 0, 64);
  HFONT font = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(Text, ClippedTextStaysInsideItsRectangle) {
  const RECT clip{6, 235, 36, 256};
  ASSERT_TRUE(ExtTextOut(dc, 9, 236, ETO_CLIPPED, &clip, "88888888", 8, nullptr));
  bool outside;
  // Eight digits from x 9 would run past the clip's right edge at 36, so the clip really has
  // something to cut off.
  EXPECT_GT(Inked(clip, &outside), 40);
  EXPECT_FALSE(outside);
  // White strokes, the board between them: a transparent background.
  EXPECT_EQ(desk.pixel(main, 7, 236), kBoard);
  bool sawWhite = false;
  for (int x = 9; x < 36; ++x)
    for (int y = 236; y < 252; ++y) sawWhite |= desk.pixel(main, x, y) == RGB(255, 255, 255);
  EXPECT_TRUE(sawWhite);
}

TEST_F(Text, UnclippedTextRunsOnButKeepsToItsCell) {
  ASSERT_TRUE(ExtTextOut(dc, 9, 100, 0, nullptr, "88888888", 8, nullptr));
  bool outside;
  // A count of inked pixels in the panel's part of the line, not a distance across.
  const int width = Inked(RECT{9, 100, 36, 116}, &outside);
  EXPECT_GT(width, 0);
  EXPECT_TRUE(outside) << "eight digits are wider than the score panel";
  // The band of rows 100 to 115 holds as much ink as the whole window, so none lies above or below
  // it.
  EXPECT_EQ(Inked(RECT{0, 100, 480, 116}, &outside), Inked(RECT{0, 0, 480, 256}, &outside))
      << "a 16-pixel cell, nothing above or below it";
}

TEST_F(Text, AnOpaqueRectangleIsFilledFirst) {
  SetBkColor(dc, RGB(10, 20, 30));
  const RECT r{100, 100, 140, 120};
  // The fill needs no text, and it happens although the background mode is TRANSPARENT, which
  // governs the space behind the letters.
  ExtTextOut(dc, 104, 102, ETO_OPAQUE | ETO_CLIPPED, &r, "", 0, nullptr);
  EXPECT_EQ(desk.pixel(main, 100, 100), RGB(10, 20, 30));
  // The last pixel filled; the right edge at 140 and the bottom edge at 120 are left out.
  EXPECT_EQ(desk.pixel(main, 139, 119), RGB(10, 20, 30));
  EXPECT_EQ(desk.pixel(main, 140, 119), kBoard);
}

// The program's texts are one byte a letter (Latin-1): a letter with marks draws as its
// plain letter with the marks above it, not as a sign for a letter the font lacks.
TEST_F(Text, LettersBeyondAsciiDrawAsTheirLetterWithItsMarks) {
  struct Pair {
    const char* plain;
    const char* marked;
  };
  for (const Pair& p :
       {Pair{"e", "\xEB"}, Pair{"e", "\xE9"}, Pair{"a", "\xE4"}, Pair{"o", "\xF6"}, Pair{"u", "\xFC"}}) {
    SCOPED_TRACE(p.plain);
    // Wipes the letters of the previous pair, which were drawn at the same two places.
    Show(Picture(480, 256, [](int, int) { return uint8_t{0}; }), 0, 0, 480, 256);
    const RECT clip{0, 0, 480, 256};
    ASSERT_TRUE(ExtTextOut(dc, 100, 100, ETO_CLIPPED, &clip, p.plain, 1, nullptr));
    ASSERT_TRUE(ExtTextOut(dc, 200, 100, ETO_CLIPPED, &clip, p.marked, 1, nullptr));
    // top becomes the first row with ink of the plain letter, lowest the last row where the two
    // letters differ. The starting values stand for no ink and no difference.
    int top = 16, differing = 0, lowest = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) {
        const COLORREF plain = desk.pixel(main, 100 + x, 100 + y), marked = desk.pixel(main, 200 + x, 100 + y);
        if (plain != kBoard) top = std::min(top, y);
        if (plain != marked) {
          ++differing;
          lowest = std::max(lowest, y);
        }
      }
    ASSERT_LT(top, 16) << "the plain letter is drawn";
    EXPECT_GT(differing, 1) << "the marks are drawn";
    // A substitute sign would also differ in the letter's own rows, which pushes lowest to top or
    // beyond. With no difference at all lowest stays -1 and this would pass, hence the check on
    // differing before it.
    EXPECT_LT(lowest, top) << "below them the letter is the plain one";
  }
}

// The faces found without fontconfig are the very files fontconfig would give, so a font
// looks the same however it was found; and a measured width is the width drawn again.
TEST_F(Text, FontsFoundWithoutFontconfigAreTheOnesItGives) {
  struct Case {
    const char* face;
    int weight;
    DWORD italic;
    DWORD family;
  };
  // The cases cover a face name in another letter case, bold and italic, and no face at all, where
  // the family has to decide.
  for (const Case& c : {Case{"Arial", FW_NORMAL, 0, FF_SWISS}, Case{"arial", FW_BOLD, 0, FF_SWISS},
                        Case{"Arial", FW_NORMAL, 1, FF_SWISS}, Case{nullptr, FW_NORMAL, 0, FF_SWISS},
                        Case{nullptr, FW_BOLD, 0, FF_SWISS}, Case{nullptr, FW_NORMAL, 0, FF_ROMAN},
                        Case{nullptr, FW_NORMAL, 0, FF_MODERN}, Case{"Times New Roman", FW_BOLD, 1, FF_ROMAN},
                        Case{"Courier New", FW_NORMAL, 0, FF_MODERN}}) {
    HFONT f =
        CreateFont(16, 0, 0, 0, c.weight, c.italic, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | c.family, c.face);
    const std::string known = FontFileOf(f);
    EXPECT_FALSE(known.empty());
    EXPECT_EQ(known, FontFileOf(f, true)) << (c.face ? c.face : "(no face)") << " " << c.weight << " " << c.italic;
    DeleteObject(f);
  }
  SIZE first{}, again{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Player #1", 9, &first));
  ASSERT_TRUE(GetTextExtentPoint32(dc, "Player #1", 9, &again));
  EXPECT_GT(first.cx, 30);
  EXPECT_EQ(first.cx, again.cx);
  EXPECT_EQ(first.cy, again.cy);
}

TEST_F(Drawing, AnEllipseFillsItsBoxWithoutTheRightAndBottomEdges) {
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(Ellipse(dc, 100, 100, 132, 132));
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  EXPECT_EQ(desk.pixel(main, 116, 116), black);
  // The box runs from 100 to 132 with the far edges left out, so 131 is the last column and row
  // drawn.
  EXPECT_EQ(desk.pixel(main, 131, 116), black);
  EXPECT_EQ(desk.pixel(main, 116, 131), black);
  EXPECT_EQ(desk.pixel(main, 132, 116), white);
  EXPECT_EQ(desk.pixel(main, 116, 132), white);
  EXPECT_EQ(desk.pixel(main, 100, 100), white) << "corners stay";
  EXPECT_EQ(desk.pixel(main, 131, 131), white);

  // The pen draws the edge, the brush the inside.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Ellipse(dc, 200, 100, 232, 132);
  EXPECT_EQ(desk.pixel(main, 200, 116), black);
  EXPECT_EQ(desk.pixel(main, 216, 116), white);
}

TEST_F(Drawing, ObjectsInUseAreNotDeleted) {
  HFONT f = CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x22, nullptr);
  HGDIOBJ old = SelectObject(dc, f);
  // Selecting returns the object that was in the context before; a fresh context starts with the
  // system font.
  EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
  // The refusal must leave the font usable: it is deleted successfully once the old font is back.
  EXPECT_FALSE(DeleteObject(f));
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(f));
  // A handle already deleted is recognized and refused, not freed a second time.
  EXPECT_FALSE(DeleteObject(f));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects stay, quietly";
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
}

}  // namespace
