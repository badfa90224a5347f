/*
 * Cursor shapes are decoded into one ink byte per pixel and owned by a registry, which hands out
 * raw pointers as handles. SetCursor stores the chosen handle in the Platform state, and
 * ApplyCursor scales its pixels for the backend. Handles are looked up in the registry before they
 * are read through, so a stale one hides the pointer.
 */
#include "platform/window/cursor.h"

#include <algorithm>

#include "platform/internal.h"
#include "resources/resources.h"

namespace {

// Four hot spot bytes plus two masks of 32 rows by 4 bytes; anything after that is ignored.
constexpr size_t kCursorBytes = 260;
constexpr int kSide = 32;
// These values reach the backend unchanged in CursorImage, so they can't be renumbered here alone.
enum Ink : uint8_t { kBlack = 0, kWhite = 1, kClear = 2, kInvert = 3 };

struct CursorRegistry {
  std::vector<std::unique_ptr<CursorObject>> cursors;
  // Borrowed from cursors; it stays valid because DestroyCursor refuses standard cursors.
  HCURSOR arrow = nullptr;
};

std::vector<std::unique_ptr<CursorObject>>& Cursors() { return Registry<CursorRegistry>().cursors; }

bool IsCursor(HCURSOR c) {
  return std::any_of(Cursors().begin(), Cursors().end(), [c](const auto& p) { return p.get() == c; });
}

// The standard arrow, drawn here: white with a black edge, tip at the hot spot (0, 0).
HCURSOR Arrow() {
  HCURSOR& arrow = Registry<CursorRegistry>().arrow;
  if (arrow == nullptr) {
    auto c = std::make_unique<CursorObject>();
    c->standard = true;
    c->pixels.assign(kSide * kSide, kClear);
    for (int y = 0; y < 17; ++y) {
      // The head widens from 1 pixel in row 0 to 12 in row 11, then narrows from 10 in row 12 to 2
      // in row 16.
      const int width = y < 12 ? y + 1 : 12 - (y - 11) * 2;
      for (int x = 0; x < std::max(width, 0); ++x)
        c->pixels[y * kSide + x] = (x == 0 || x == width - 1 || y == 16) ? kBlack : kWhite;
    }
    // The stem.
    for (int y = 12; y < 21; ++y)
      for (int x = 4 + (y - 12) / 3; x < 7 + (y - 12) / 3; ++x)
        c->pixels[y * kSide + x] = (x == 4 + (y - 12) / 3 || x == 6 + (y - 12) / 3 || y == 20) ? kBlack : kWhite;
    Cursors().push_back(std::move(c));
    arrow = Cursors().back().get();
  }
  return arrow;
}

}  // namespace

HCURSOR CreateCursorFromResource(const unsigned char* data, size_t size) {
  if (data == nullptr || size < kCursorBytes) return nullptr;
  auto c = std::make_unique<CursorObject>();
  c->hotX = data[0] | data[1] << 8;
  c->hotY = data[2] | data[3] << 8;
  c->pixels.resize(kSide * kSide);
  const unsigned char* andMask = data + 4;
  const unsigned char* xorMask = data + 4 + 128;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // For x = 10, y = 2 this is byte 9, and the bit below is 0x20.
      const size_t byte = static_cast<size_t>(y) * 4 + static_cast<size_t>(x) / 8;
      const unsigned bit = 0x80u >> (x % 8);
      const bool a = andMask[byte] & bit, b = xorMask[byte] & bit;
      // A clear AND bit paints black or white; a set one leaves the screen or inverts it.
      c->pixels[y * kSide + x] = a ? (b ? kInvert : kClear) : (b ? kWhite : kBlack);
    }
  }
  Cursors().push_back(std::move(c));
  return Cursors().back().get();
}

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  if (name == nullptr) return nullptr;
  if (IS_INTRESOURCE(name)) return instance == nullptr && name == IDC_ARROW ? Arrow() : nullptr;
  const ResourceEntry* e = FindResource("CURSOR", name);
  return e != nullptr ? CreateCursorFromResource(e->data, e->size) : nullptr;
}

void ApplyCursor() {
  if (!HaveBackend()) return;
  Platform& p = P();
  // Without a backend this isn't reached, so SetCursor with the same handle still tries again
  // later.
  p.cursorShown = true;
  HCURSOR c = IsCursor(p.cursor) ? p.cursor : nullptr;
  if (c == nullptr) {
    CurrentBackend().ShowCursorImage(nullptr);
    return;
  }
  // Enlarged with the windows, so the shapes keep their size against the board.
  const int s = p.active != nullptr ? ScaleOf(p.active) : Scale();
  std::vector<uint8_t> big(static_cast<size_t>(c->width * s) * (c->height * s));
  // Each source pixel becomes an s by s block: with s = 2, target (5, 3) reads source (2, 1).
  for (int y = 0; y < c->height * s; ++y)
    for (int x = 0; x < c->width * s; ++x)
      big[static_cast<size_t>(y) * c->width * s + x] = c->pixels[(y / s) * c->width + x / s];
  const CursorImage image{c->width * s, c->height * s, c->hotX * s, c->hotY * s, big.data()};
  CurrentBackend().ShowCursorImage(&image);
}

HCURSOR SetCursor(HCURSOR cursor) {
  Platform& p = P();
  HCURSOR old = p.cursor;
  if (cursor == old && p.cursorShown) return old;
  p.cursor = cursor;
  ApplyCursor();
  return old;
}

BOOL DestroyCursor(HCURSOR cursor) {
  if (!IsCursor(cursor) || cursor->standard) return FALSE;
  // Let go of the handle and hide the pointer before the object is freed.
  if (P().cursor == cursor) {
    P().cursor = nullptr;
    ApplyCursor();
  }
  std::erase_if(Cursors(), [cursor](const auto& p) { return p.get() == cursor; });
  return TRUE;
}
