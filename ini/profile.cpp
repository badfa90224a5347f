#include "ini/profile.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// CSimpleIniA compares section and key names without regard to case.
bool Load(CSimpleIniA& ini, const char* file) {
  // Only a regular file: the reader sizes its buffer from the end position, which a folder
  // reports as the largest offset there is.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  ini.SetSpaces(false);
  return ini.LoadFile(file) == SI_OK;
}

bool WriteWhole(const std::string& text, const char* file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(file);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = std::string(file) + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), file) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

size_t GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, size_t size,
                               const char* file) {
  if (size == 0) return 0;
  CSimpleIniA ini;
  const char* value = Load(ini, file) ? ini.GetValue(section, key, def) : def;
  if (value == nullptr) value = "";
  const size_t n = std::min(std::strlen(value), size - 1);
  std::memcpy(buf, value, n);
  buf[n] = '\0';
  return n;
}

int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
  char text[32];
  GetPrivateProfileString(section, key, "", text, sizeof text, file);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

int WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  CSimpleIniA ini;
  // A file that exists but cannot be read is not replaced by one holding this key alone.
  std::error_code ec;
  if (!Load(ini, file) && std::filesystem::exists(file, ec)) return 0;
  if (value == nullptr) {
    // No value: the key goes; a file without it needs no writing.
    if (!ini.Delete(section, key, true)) return 1;
  } else if (ini.SetValue(section, key, value) < 0) {
    return 0;
  }
  std::string text;
  if (ini.Save(text) != SI_OK) return 0;
  return WriteWhole(text, file) ? 1 : 0;
}
