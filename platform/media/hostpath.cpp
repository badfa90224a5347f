#include "platform/media/hostpath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page fetches its sounds and songs after the first picture, a song only when it is
// wanted: a file on its way (or not asked for yet) is waited for here, the program's stack
// set aside meanwhile as in any wait. Unknown names come back at once.
// clang-format off
EM_ASYNC_JS(void, wopple_bring_media, (const char* path), {
  var bring = Module.woppleBringMedia;
  if (bring) await bring(UTF8ToString(path));
});
// clang-format on
#endif

namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string HostPath(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
#ifdef __EMSCRIPTEN__
  if (!path.empty() && !IsFile(path)) wopple_bring_media(path.c_str());
#endif
  if (path.empty() || IsFile(path)) return path.empty() ? std::string() : path;

  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return {};

  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return {};
  // Entries come in no fixed order: take the first by name so the choice never varies.
  std::string best;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (::strcasecmp(entry->d_name, base.c_str()) != 0) continue;
    const std::string candidate = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
    if (IsFile(candidate) && (best.empty() || candidate < best)) best = candidate;
  }
  return best;
}
