/*
 * Keeps one Platform, built on first use, and one Backend pointer for the whole process; the
 * backend must be set before CurrentBackend is called, or the program aborts.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"

namespace {

Platform* state = nullptr;
Backend* backend = nullptr;

}  // namespace

Platform& P() {
  if (state == nullptr) state = new Platform;
  return *state;
}

void ResetPlatform() {
  ForgetDeviceContexts();
  // References taken from P() before this call dangle afterwards.
  delete state;
  state = new Platform;
}

Backend& CurrentBackend() {
  if (backend == nullptr) {
    std::fprintf(stderr, "platform: no backend; start the desktop first\n");
    std::abort();
  }
  return *backend;
}

void SetBackend(Backend* b) { backend = b; }
bool HaveBackend() { return backend != nullptr; }
