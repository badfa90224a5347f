#include "resources/resources.h"

#include "resources/table.h"

namespace {

// ASCII only: resource names are plain identifiers, and the C library's version would
// depend on the locale.
bool SameText(const char* a, const char* b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (;; ++a, ++b) {
    if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b))) return false;
    if (*a == '\0') return true;
  }
}

}  // namespace

const ResourceEntry* FindResource(const char* type, const char* name) {
  if (type == nullptr || name == nullptr) return nullptr;
  for (size_t i = 0; i < kResourceTableSize; ++i) {
    const ResourceEntry& e = kResourceTable[i];
    if (SameText(e.type, type) && SameText(e.name, name)) return &e;
  }
  return nullptr;
}
