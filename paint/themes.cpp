// The board themes: loading and freeing their pictures, the palette, cursors and font.
#include <cstdio>

#include "appstate/globals.h"
#include "dib/fast32.h"
#include "ini/ini.h"
#include "paint/paint.h"
#include "platform/draw/dc.h"
#include "platform/draw/text.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

PDIB boardDib = nullptr;
PDIB scratchDib = nullptr;
PDIB diceDib = nullptr;
PDIB stoneDib[2] = {nullptr, nullptr};
PDIB moveDib = nullptr;
const BITMAPINFOHEADER* tempDib = nullptr;
HDIBRESOURCE boardBitmap = nullptr;
HDIBRESOURCE diceBitmap = nullptr;
HDIBRESOURCE stoneBitmap[2] = {nullptr, nullptr};
MASTER_PALETTE MasterPalette{};
HCURSOR cursors[CUR_MAX] = {};
HFONT scoreFont = nullptr;

namespace {

constexpr int kBoardWidth = 480;
constexpr int kBoardHeight = 256;

// The order must follow the CUR_ values: InitPaint stores the cursor named by entry c in
// cursors[c].
const char* const kCursorNames[CUR_MAX] = {"curNo", "curDie", "curMove", "curPoint", "curThink"};

// Clears the caller's handle through the reference, which lets LoadBoard pass its first test next
// time. tempDib points into the locked resource, so it is dropped along with it.
void Release(HDIBRESOURCE& res) {
  UNLOCKDIBRESOURCE(res);
  FREEDIBRESOURCE(res);
  res = nullptr;
  tempDib = nullptr;
}

// Copies a whole width x height picture from the locked resource into pDib.
void CopyWhole(PDIB pDib, const BITMAPINFOHEADER* src, int width, int height) {
  // A bottom-up DIB stores its bottom line first, so the copy starts there (y = 255 for the board)
  // and climbs with positive strides.
  const auto y = static_cast<int16_t>(height - 1);
  COPYDIBBITS(GETDIBPIXELADDRESS(pDib, 0, y), GETDIBPIXELADDRESS(src, 0, y), static_cast<uint32_t>(width),
              static_cast<uint32_t>(height), static_cast<int32_t>(DibStride(pDib->biWidth)),
              static_cast<int32_t>(DibStride(src->biWidth)));
}

// A picture of the locked resource's size with its pixels; null when there is no memory.
PDIB Convert(const BITMAPINFOHEADER* src) {
  PDIB pDib = CREATE256DIB(static_cast<int16_t>(src->biWidth), static_cast<int16_t>(src->biHeight));
  if (pDib != nullptr) CopyWhole(pDib, src, src->biWidth, src->biHeight);
  return pDib;
}

// The pointer is cleared through the reference, so null tests such as LayFace's see that the
// picture is gone.
void Delete(PDIB& pDib) {
  DELETEDIB(pDib);
  pDib = nullptr;
}

}  // namespace

// Returns 1 only when board, composed picture and dice all exist. After a failure, whatever was
// already made stays for FreeBoard to delete.
int LoadBoard(HINSTANCE hinst, HWND, int16_t id) {
  // Set only while a board is being converted, so it does not tell whether one is loaded:
  // FreeBoard must run first, as in ChangeBoard, or the old pictures are lost.
  if (boardBitmap != nullptr) return 0;
  if (id < 0 || id >= kBoardCount) return 0;
  MASTERPALETTEINIT(&MasterPalette);
  MasterPalette.StartReserved = MasterPalette.StopReserved = 0xFFFF;

  boardBitmap = LOADDIBRESOURCE(hinst, BoardNames[id]);
  if (boardBitmap == nullptr) return 0;
  tempDib = LOCKDIBRESOURCE(boardBitmap);
  // The copy below is of the fixed board size: a picture of another size is refused
  // rather than read past its end.
  if (tempDib->biWidth != kBoardWidth || tempDib->biHeight != kBoardHeight) {
    Release(boardBitmap);
    return 0;
  }
  // Must come before Release, while the resource is still locked. Dice and stones set no palette,
  // so their indices are shown in the board's colours.
  SETPALETTEFROMDIB(&MasterPalette, tempDib);
  boardDib = CREATE256DIB(kBoardWidth, kBoardHeight);
  if (boardDib != nullptr) {
    CopyWhole(boardDib, tempDib, kBoardWidth, kBoardHeight);
    scratchDib = CREATE256DIB(kBoardWidth, kBoardHeight);
  }
  // Released before the results are tested, so a failed allocation leaves no resource held.
  Release(boardBitmap);
  if (boardDib == nullptr || scratchDib == nullptr) return 0;

  diceBitmap = LOADDIBRESOURCE(hinst, "dice");
  if (diceBitmap == nullptr) return 0;
  tempDib = LOCKDIBRESOURCE(diceBitmap);
  diceDib = Convert(tempDib);
  Release(diceBitmap);
  return diceDib != nullptr ? 1 : 0;
}

int FreeBoard() {
  Delete(boardDib);
  Delete(scratchDib);
  Delete(diceDib);
  MASTERPALETTEFREE(&MasterPalette);
  return 1;
}

int LoadStones(HINSTANCE hinst, int16_t id) {
  if (id < 0 || id >= kBoardCount) return 0;
  for (int side = 0; side < 2; ++side) {
    char name[32];
    // The key plus the side's digit; the buffer has room for a key of 30 characters, the digit and
    // the closing zero.
    std::snprintf(name, sizeof name, "%s%d", BoardNames[id], side);
    stoneBitmap[side] = LOADDIBRESOURCE(hinst, name);
    if (stoneBitmap[side] == nullptr) return 0;
    tempDib = LOCKDIBRESOURCE(stoneBitmap[side]);
    stoneDib[side] = Convert(tempDib);
    Release(stoneBitmap[side]);
    if (stoneDib[side] == nullptr) return 0;
  }
  // One picture serves both sides and takes its size from side 0's stone, so this has to follow
  // the loop.
  moveDib = CREATE256DIB(static_cast<int16_t>(stoneDib[0]->biWidth), static_cast<int16_t>(stoneDib[0]->biHeight));
  return moveDib != nullptr ? 1 : 0;
}

int FreeStones() {
  Delete(moveDib);
  Delete(stoneDib[0]);
  Delete(stoneDib[1]);
  return 1;
}

// The result tells only of the pictures: cursors and font are made even when a theme fails to
// load, and are not checked.
int InitPaint(HINSTANCE hinst, HWND hwnd) {
  MouseGridX = MouseGridY = -1;
  scratchDib = nullptr;
  for (int c = 0; c < CUR_MAX; ++c) cursors[c] = LoadCursor(hinst, kCursorNames[c]);
  CurCursor = CUR_DIE;

  int rc = LoadBoard(hinst, hwnd, BoardID);
  if (rc == 1) rc = LoadStones(hinst, BoardID);

  // A positive height is that of the whole text cell: PanelText starts 2 pixels down, so a number
  // ends 18 pixels into a score panel 22 lines high (234 to 255).
  scoreFont = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
  return rc;
}

void DeInitPaint() {
  FreeStones();
  FreeBoard();
  for (HCURSOR& c : cursors) {
    DestroyCursor(c);
    c = nullptr;
  }
  DeleteObject(scoreFont);
  scoreFont = nullptr;
}

// The old pictures go before the new ones load, so a failure leaves no complete theme to draw;
// only the theme's id is put back.
int ChangeBoard(HINSTANCE hinst, HWND hwnd, int16_t id) {
  const int16_t previous = BoardID;
  FreeStones();
  FreeBoard();
  SetBoard(id);
  int rc = LoadBoard(hinst, hwnd, BoardID);
  if (rc == 1) rc = LoadStones(hinst, BoardID);
  // The caller closes the window on a failure, and the close writes BoardID to the
  // settings: let them keep naming a theme that loads, so the next start works.
  if (rc == 0) SetBoard(previous);
  InvalidateRect(hwnd, nullptr, FALSE);
  return rc;
}

// Works with locals alone, leaving the loaded theme and tempDib untouched. The board must have the
// size LoadBoard demands; the stones need only be found.
int ThemePresent(HINSTANCE hinst, int16_t id) {
  if (id < 0 || id >= kBoardCount) return 0;
  const BITMAPINFOHEADER* board = LOCKDIBRESOURCE(LOADDIBRESOURCE(hinst, BoardNames[id]));
  if (board == nullptr || board->biWidth != kBoardWidth || board->biHeight != kBoardHeight) return 0;
  for (int side = 0; side < 2; ++side) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", BoardNames[id], side);
    if (LOADDIBRESOURCE(hinst, name) == nullptr) return 0;
  }
  return 1;
}
