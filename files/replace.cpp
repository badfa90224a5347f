#include "files/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;     // as the kernel's own limit on a chain of links
constexpr size_t kNameMax = 255;  // bytes in one file name
constexpr int kTemporaryTries = 100;
constexpr size_t kTemporaryLetters = 6;
// A temporary file nobody holds locked and nobody has written to for this long belongs to a
// writer that died: no write of a saved game or the settings takes nearly so long.
constexpr time_t kLeftoverSeconds = 60;

// The folder part of a path, ending in '/', or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The kernel follows a link that lies in a sticky folder anyone may write to (as /tmp) only
// for the link's owner or the folder's owner, so that nobody can point another user's writes
// at that user's own files. Links followed here keep to the same rule, whatever the
// kernel is set to.
bool MayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return true;
  const std::string folder = FolderOf(link);
  struct stat dir {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return dir.st_uid == st.st_uid;
}

// Follows symbolic links until path names something else, or nothing yet.
bool FollowLinks(std::string& path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    if (!MayFollow(path, st)) return false;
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

// The hidden names of base's temporary files: "." base "." and six letters or digits.
std::string TemporaryStem(const std::string& base) { return "." + base.substr(0, kNameMax - 8) + "."; }

bool IsTemporaryName(const char* name, const std::string& stem) {
  if (std::strncmp(name, stem.c_str(), stem.size()) != 0) return false;
  const char* rest = name + stem.size();
  size_t n = 0;
  for (; rest[n] != '\0'; ++n) {
    const char c = rest[n];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return n == kTemporaryLetters;
}

// A hidden name beside base that no one has taken, created exclusively and never through a
// link, so that nothing planted in the folder is written or destroyed. Long names are cut
// so that the temporary one still fits. The file stays locked until it is closed, right
// before it takes base's place: the lock tells later writers that its writer still lives.
int CreateTemporary(int dir, const std::string& base, mode_t mode, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static uint64_t counter = 0;
  const std::string stem = TemporaryStem(base);
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    uint64_t bits = 0;
    if (::getentropy(&bits, sizeof bits) != 0) {
      bits = static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(::getpid());
    }
    bits += ++counter * 0xBF58476D1CE4E5B9ull;
    name = stem;
    for (size_t i = 0; i < kTemporaryLetters; ++i, bits /= 62) name += kLetters[bits % 62];
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    // Without locks (some network folders) the file's age alone keeps it from later writers.
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// Removes the temporary files that earlier writers of base left when they were killed: ours
// by name and owner, a plain file with no other name, unlocked, and untouched for a while
// (a live writer holds its lock, and one that could take none is still writing to it).
void RemoveLeftovers(int dir, const std::string& base) {
  const std::string stem = TemporaryStem(base);
  std::vector<std::string> names;
  const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* d = ::fdopendir(listing);
  if (d == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* e = ::readdir(d)) {
    if (IsTemporaryName(e->d_name, stem)) names.emplace_back(e->d_name);
  }
  ::closedir(d);

  const time_t before = std::time(nullptr) - kLeftoverSeconds;
  for (const std::string& name : names) {
    struct stat seen {};
    if (::fstatat(dir, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)) continue;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    bool dead = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
                st.st_mtime < before && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Still the same file under that name: a writer may have renamed it away meanwhile.
    dead = dead && ::fstatat(dir, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 && seen.st_dev == st.st_dev &&
           seen.st_ino == st.st_ino;
    if (dead) ::unlinkat(dir, name.c_str(), 0);
    ::close(fd);
  }
}

// Past a file-size limit the kernel raises SIGXFSZ, which ends the process. Held back on the
// writing thread, the write fails with EFBIG instead, as on a full disk, and the signal is
// taken back before it could be delivered.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
#ifndef __EMSCRIPTEN__
    ::sigemptyset(&signal_);
    ::sigaddset(&signal_, SIGXFSZ);
    held_ = ::pthread_sigmask(SIG_BLOCK, &signal_, &previous_) == 0 && ::sigismember(&previous_, SIGXFSZ) == 0;
#endif
  }
  ~FileSizeSignalHeld() {
#ifndef __EMSCRIPTEN__
    if (!held_) return;
    const timespec now{};
    while (::sigtimedwait(&signal_, nullptr, &now) == SIGXFSZ) {}
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
#endif
  }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

 private:
#ifndef __EMSCRIPTEN__
  sigset_t signal_{};
  sigset_t previous_{};
  bool held_ = false;
#endif
};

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

  const FileSizeSignalHeld sizeSignal;
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  std::string temp;
  const int fd = CreateTemporary(dir, base, exists ? S_IRUSR | S_IWUSR : 0666, temp);
  if (fd < 0) {
    const bool folderClosed = errno == EACCES || errno == EPERM;
    ::close(dir);
    return exists && folderClosed ? WriteInPlace(real, data, size) : 0;
  }
  // The folder takes new files: room for what earlier, killed writes of this file left.
  RemoveLeftovers(dir, base);
  // The new file keeps the old one's permissions, whatever the umask says.
  bool ok = !exists || ::fchmod(fd, st.st_mode & 0777) == 0;
  ok = ok && WriteAll(fd, data, size) && Flush(fd);
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::renameat(dir, temp.c_str(), dir, base.c_str()) == 0;
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  ::close(dir);
  return ok ? 1 : 0;
}
