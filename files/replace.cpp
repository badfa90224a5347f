#include "files/replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

constexpr int kMaxLinks = 40;     // as the kernel's own limit on a chain of links
constexpr size_t kNameMax = 255;  // bytes in one file name
constexpr int kTemporaryTries = 100;

// The folder part of a path, ending in '/', or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows symbolic links until path names something else, or nothing yet.
bool FollowLinks(std::string& path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
    target.resize(static_cast<size_t>(n));
    if (target[0] == '/') {
      path = target;
    } else {
      path = FolderOf(path);
      path += target;
    }
  }
  return false;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, p + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A hidden name beside base that no one has taken, created exclusively and never through a
// link, so that nothing planted in the folder is written or destroyed. Long names are cut
// so that the temporary one still fits.
int CreateTemporary(int dir, const std::string& base, mode_t mode, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static uint64_t counter = 0;
  const std::string stem = "." + base.substr(0, kNameMax - 8) + ".";
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
      bits = static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(::getpid());
    }
    bits += ++counter * 0xBF58476D1CE4E5B9ull;
    name = stem;
    for (int i = 0; i < 6; ++i, bits /= 62) name += kLetters[bits % 62];
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// On the desktop the data is on the disk before the new file takes the old one's name. The
// page's files live in memory and the page copies them to the browser's storage itself, at
// once into its journal and soon after into the storage: there fsync would copy everything
// to the storage in the middle of the write and wait for it, and a tab closed during that
// wait leaves the temporary file in the storage for good.
bool Flush(int fd) {
#ifdef __EMSCRIPTEN__
  (void)fd;
  return true;
#else
  return ::fsync(fd) == 0;
#endif
}

// The folder cannot be written but the file can: the file is written where it is, as the
// classic save did. This is the one case without atomicity: a failure part way through
// leaves a damaged file.
int WriteInPlace(const std::string& path, const void* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ok = ok && WriteAll(fd, data, size) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 && Flush(fd);
  ok = ::close(fd) == 0 && ok;
  return ok ? 1 : 0;
}

}  // namespace

int ReadPlainFile(const char* path, std::string& text, size_t limit) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer, forever.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 0;
  }
  text.clear();
  const size_t expected = static_cast<size_t>(st.st_size);
  text.resize(expected < limit ? expected : limit);
  size_t got = 0;
  bool ok = true;
  for (;;) {
    if (got == text.size()) {
      if (got >= limit) break;
      text.resize(got + (limit - got < 65536 ? limit - got : 65536));  // the file grew
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  ok = ::close(fd) == 0 && ok;
  return ok ? 1 : 0;
}

int ReplaceWholeFile(const char* path, const void* data, size_t size) {
  std::string real = path;
  if (real.empty() || !FollowLinks(real)) return 0;
  const std::string folder = FolderOf(real);
  const std::string base = real.substr(folder.size());
  if (base.empty() || base == "." || base == "..") return 0;

  struct stat st {};
  const bool exists = ::stat(real.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return 0;
  if (exists && (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0)) return 0;

  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  std::string temp;
  const int fd = CreateTemporary(dir, base, exists ? S_IRUSR | S_IWUSR : 0666, temp);
  if (fd < 0) {
    const bool folderClosed = errno == EACCES || errno == EPERM;
    ::close(dir);
    return exists && folderClosed ? WriteInPlace(real, data, size) : 0;
  }
  // The new file keeps the old one's permissions, whatever the umask says.
  bool ok = !exists || ::fchmod(fd, st.st_mode & 0777) == 0;
  ok = ok && WriteAll(fd, data, size) && Flush(fd);
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::renameat(dir, temp.c_str(), dir, base.c_str()) == 0;
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  ::close(dir);
  return ok ? 1 : 0;
}
