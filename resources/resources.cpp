/*
 * Looks up a resource with a linear search through up to three tables. The overlay comes first and
 * the first match wins, so an overlay entry hides a built-in one of the same type and name.
 */
#include "resources/resources.h"

#include <utility>

#include "resources/table.h"

namespace {

// ASCII only: resource names are plain identifiers, and the C library's version would
// depend on the locale.
bool SameText(const char* a, const char* b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (;; ++a, ++b) {
    if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b))) return false;
    // Both characters are equal here, so one test for the terminator ends both strings; "ICO"
    // against "ICON" has already failed above.
    if (*a == '\0') return true;
  }
}

const ResourceEntry* overlay = nullptr;
size_t overlaySize = 0;

}  // namespace

void SetResourceOverlay(const ResourceEntry* entries, size_t count) {
  overlay = entries;
  // A null table gets size 0, so the search never reads through it.
  overlaySize = entries != nullptr ? count : 0;
}

const ResourceEntry* FindResource(const char* type, const char* name) {
  if (type == nullptr || name == nullptr) return nullptr;
  for (const auto& [table, size] :
       {std::pair<const ResourceEntry*, size_t>{overlay, overlaySize},
        std::pair<const ResourceEntry*, size_t>{kResourceTable, kResourceTableSize},
        std::pair<const ResourceEntry*, size_t>{kTextResourceTable, kTextResourceTableSize}}) {
    for (size_t i = 0; i < size; ++i) {
      const ResourceEntry& e = table[i];
      if (SameText(e.type, type) && SameText(e.name, name)) return &e;
    }
  }
  return nullptr;
}
