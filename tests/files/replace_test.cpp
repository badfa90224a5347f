// Replacing the player's files: the saved game and the settings go through one routine.
// Each case runs in a child process, as root or as an ordinary user, and must return
// within a few seconds: a writer that opens a named pipe would wait forever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/replace.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "ini/profile.h"

namespace fs = std::filesystem;

namespace {

// Serves as user id and group id alike; giving files to it with chown needs the tests to run as
// root.
constexpr uid_t kNobody = 65534;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// lstat looks at the name itself, so a link in place of the file would show the link's own mode. A
// failed lstat gives 0, which none of the modes expected below equals.
mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// One of the program's writers, and how to tell that its bytes arrived.
struct Writer {
  const char* name;
  // The result becomes the child's exit status: 1 when the file was written, 0 when the writer
  // refused.
  std::function<int(const char*)> write;
  std::function<bool(const std::string&)> wrote;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

GAME_DATA Record() {
  MATCH m;
  InitGame(m, 1);
  m.save.turn = 42;
  return m.save;
}

const Writer kWriters[] = {
    {"Routine", [](const char* p) { return ReplaceWholeFile(p, "new bytes\n", 10); },
     [](const std::string& s) { return s == "new bytes\n"; }},
    {"SavedGame", [](const char* p) { return static_cast<int>(WriteSaveGameFile(Record(), p)); },
     [](const std::string& s) {
       const GAME_DATA g = Record();
       return s.size() == sizeof g && std::memcmp(s.data(), &g, sizeof g) == 0;
     }},
    {"Settings",
     [](const char* p) {
       ReloadProfile();
       return WritePrivateProfileString("Game", "Board", "5", p);
     },
     [](const std::string& s) { return s.find("[Game]\nBoard=5\n") != std::string::npos; }},
};

// What WriteInChild returns for a child that a signal ended.
constexpr int kKilledBy = -100;
// The child's exit status when the write left SIGXFSZ held back.
constexpr int kSignalLeftHeld = 98;

// Runs the writer on path in a child, as uid, with its writes limited to fileLimit bytes
// (SIGXFSZ as the game has it, ending the process by default); -1 when it did not return
// within five seconds, kKilledBy - the signal when a signal ended it.
int WriteInChild(const Writer& w, const fs::path& path, uid_t uid, rlim_t fileLimit = RLIM_INFINITY) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::umask(022);
    if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(99);
    if (fileLimit != RLIM_INFINITY) {
      const rlimit limit{fileLimit, fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const int result = w.write(path.c_str());
    sigset_t mask;
    ::sigprocmask(SIG_BLOCK, nullptr, &mask);
    ::_exit(::sigismember(&mask, SIGXFSZ) ? kSignalLeftHeld : result);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFSIGNALED(status)) return kKilledBy - WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The hidden temporary files of the writes of file name, as the routine names them.
std::set<std::string> Temporaries(const fs::path& folder, const std::string& name) {
  std::set<std::string> found;
  for (const std::string& e : Entries(folder)) {
    if (e.size() == name.size() + 8 && e.compare(0, name.size() + 2, "." + name + ".") == 0) found.insert(e);
  }
  return found;
}

// Makes file look untouched for an hour, as a leftover of a writer that died long ago.
void MakeOld(const fs::path& file) {
  const timespec old{std::time(nullptr) - 3600, 0};
  const timespec times[2] = {old, old};
  ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Whether some process holds a lock (flock) on file. Matched by inode number alone: on
// layered file systems the device /proc/locks names may not be the one stat reports.
bool Locked(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

// A write of size bytes by the routine (or by w when size is 0), in a child; returns its pid.
pid_t StartWrite(const Writer& w, const fs::path& path, size_t size) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (size == 0) ::_exit(w.write(path.c_str()));
    const std::string data(size, 'L');
    ::_exit(ReplaceWholeFile(path.c_str(), data.data(), data.size()));
  }
  return pid;
}

// Waits until a temporary file of name is created in folder (watched by the inotify
// descriptor watch) and returns its name; "" when none came within five seconds.
std::string NextTemporary(int watch, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{watch, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return "";
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string created = e->len > 0 ? e->name : "";
      if (created.size() == name.size() + 8 && created.compare(0, name.size() + 2, "." + name + ".") == 0) {
        return created;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

class ReplaceTest : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    // For a parameterised test name() contains a slash, as in
    // "TheFileKeepsItsPermissions/Routine", so this is a folder within a folder and
    // create_directories has to make both.
    dir = fs::temp_directory_path() / ("wopple-replace-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    // The umask may narrow the new folder's mode, so chmod opens it afterwards: kNobody must be
    // able to create files here.
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0777);
    ReloadProfile();
  }
  void TearDown() override {
    fs::remove_all(dir);
    ReloadProfile();
  }
  const Writer& W() const { return GetParam(); }
  fs::path dir;
};

TEST_P(ReplaceTest, ASymlinkedFileGetsTheBytesAndStaysALink) {
  fs::create_directory(dir / "real");
  Put(dir / "real" / "game.sav", "old");
  fs::create_symlink("real/game.sav", dir / "link.sav");
  fs::create_symlink("link.sav", dir / "chain.sav");
  EXPECT_EQ(WriteInChild(W(), dir / "chain.sav", 0), 1);
  EXPECT_TRUE(fs::is_symlink(dir / "link.sav"));
  EXPECT_TRUE(fs::is_symlink(dir / "chain.sav"));
  EXPECT_TRUE(W().wrote(Slurp(dir / "real" / "game.sav")));
  EXPECT_EQ(Entries(dir / "real"), std::set<std::string>{"game.sav"});
}

TEST_P(ReplaceTest, NothingPlantedBesideTheFileIsWrittenOrDestroyed) {
  Put(dir / "victim", "the player's own file");
  Put(dir / "game.sav", "old");
  // A writer that used this fixed name for its temporary file would write through the link into
  // victim.
  fs::create_symlink("victim", dir / "game.sav.tmp");
  // Opening a pipe for writing waits for a reader, and there is none; a writer that tried would
  // come back as -1.
  ASSERT_EQ(::mkfifo((dir / "WOPPLE.INI.tmp").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "game.sav.tmp2").c_str(), 0600), 0);
  EXPECT_EQ(WriteInChild(W(), dir / "game.sav", 0), 1);
  EXPECT_TRUE(W().wrote(Slurp(dir / "game.sav")));
  EXPECT_EQ(Slurp(dir / "victim"), "the player's own file");
  EXPECT_TRUE(fs::is_symlink(dir / "game.sav.tmp"));
  EXPECT_EQ(Entries(dir),
            (std::set<std::string>{"victim", "game.sav", "game.sav.tmp", "game.sav.tmp2", "WOPPLE.INI.tmp"}));

  // The settings writer's old temporary name, a named pipe: no wait.
  Put(dir / "WOPPLE.INI", "[Game]\nBoard=1\n");
  EXPECT_EQ(WriteInChild(W(), dir / "WOPPLE.INI", 0), 1);
  EXPECT_TRUE(fs::is_fifo(dir / "WOPPLE.INI.tmp"));
}

TEST_P(ReplaceTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir / "pipe.sav").c_str(), 0600), 0);
  EXPECT_EQ(WriteInChild(W(), dir / "pipe.sav", 0), 0);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.sav"));
  fs::create_directory(dir / "folder.sav");
  EXPECT_EQ(WriteInChild(W(), dir / "folder.sav", 0), 0);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"pipe.sav", "folder.sav"}));
}

TEST_P(ReplaceTest, AFileThePlayerMayNotWriteIsRefused) {
  Put(dir / "kept.sav", "read-only");
  ::chown((dir / "kept.sav").c_str(), kNobody, kNobody);
  ::chmod((dir / "kept.sav").c_str(), 0444);
  // Runs as the owner, because root passes over permission bits. The folder is writable, so
  // renaming a new file over this one would succeed; the refusal has to come from a look at the
  // old file's own mode.
  EXPECT_EQ(WriteInChild(W(), dir / "kept.sav", kNobody), 0);
  EXPECT_EQ(Slurp(dir / "kept.sav"), "read-only");
  EXPECT_EQ(ModeOf(dir / "kept.sav"), 0444u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"kept.sav"});
}

TEST_P(ReplaceTest, TheFileKeepsItsPermissions) {
  Put(dir / "mine.sav", "old");
  ::chown((dir / "mine.sav").c_str(), kNobody, kNobody);
  ::chmod((dir / "mine.sav").c_str(), 0640);
  // 0640 differs from the 0644 that a new file gets under umask 022, so the mode must have been
  // carried over.
  EXPECT_EQ(WriteInChild(W(), dir / "mine.sav", kNobody), 1);
  EXPECT_TRUE(W().wrote(Slurp(dir / "mine.sav")));
  EXPECT_EQ(ModeOf(dir / "mine.sav"), 0640u);
  EXPECT_EQ(WriteInChild(W(), dir / "new.sav", kNobody), 1);
  EXPECT_EQ(ModeOf(dir / "new.sav"), 0644u) << "a new file as the umask says";
}

TEST_P(ReplaceTest, AWritableFileInAFolderThePlayerCannotWriteIsSavedInPlace) {
  fs::create_directory(dir / "shared");
  // Longer than the routine's ten bytes: overwriting without shortening would leave 990 x's at the
  // end and fail the comparison.
  Put(dir / "shared" / "given.sav", std::string(1000, 'x'));
  ::chown((dir / "shared" / "given.sav").c_str(), kNobody, kNobody);
  ::chmod((dir / "shared").c_str(), 0755);
  // The folder is root's with mode 0755, so kNobody can neither create a temporary file in it nor
  // rename one over the old; writing into the existing file is the only way left.
  EXPECT_EQ(WriteInChild(W(), dir / "shared" / "given.sav", kNobody), 1);
  EXPECT_TRUE(W().wrote(Slurp(dir / "shared" / "given.sav")));
  EXPECT_EQ(Entries(dir / "shared"), std::set<std::string>{"given.sav"});
  EXPECT_EQ(WriteInChild(W(), dir / "shared" / "other.sav", kNobody), 0) << "nothing new in that folder";
}

TEST_P(ReplaceTest, NamesOfUpTo255CharactersWork) {
  // With 255 the usual limit for a name, a suffix such as ".tmp" is already too long at 252: 252 +
  // 4 = 256.
  for (size_t n : {252u, 253u, 254u, 255u}) {
    const std::string name(n, 'n');
    Put(dir / name, "old");
    EXPECT_EQ(WriteInChild(W(), dir / name, 0), 1) << n;
    EXPECT_TRUE(W().wrote(Slurp(dir / name))) << n;
    fs::remove(dir / name);
    EXPECT_EQ(WriteInChild(W(), dir / name, 0), 1) << "new, " << n;
  }
  EXPECT_EQ(Entries(dir).size(), 4u);
}

// A disk that takes only so many bytes, or a file-size limit (prlimit --fsize): the write
// fails as a write, with the old file kept, rather than ending the program with SIGXFSZ.
TEST_P(ReplaceTest, AFailedWriteLeavesTheOldFileAndNothingElse) {
  for (const rlim_t limit : {rlim_t{0}, rlim_t{4}}) {
    SCOPED_TRACE("a file-size limit of " + std::to_string(limit) + " bytes");
    Put(dir / "full.sav", "old");
    EXPECT_EQ(WriteInChild(W(), dir / "full.sav", 0, limit), 0);
    EXPECT_EQ(Slurp(dir / "full.sav"), "old");
    EXPECT_EQ(Entries(dir), std::set<std::string>{"full.sav"});
    EXPECT_EQ(WriteInChild(W(), dir / "new.sav", 0, limit), 0) << "a new file";
    EXPECT_EQ(Entries(dir), std::set<std::string>{"full.sav"});

    // In place, where a failure part way is the one accepted damage: still a failure.
    fs::create_directory(dir / "shared");
    Put(dir / "shared" / "given.sav", "old");
    ::chown((dir / "shared" / "given.sav").c_str(), kNobody, kNobody);
    ::chmod((dir / "shared").c_str(), 0755);
    if (::geteuid() == 0) {
      EXPECT_EQ(WriteInChild(W(), dir / "shared" / "given.sav", kNobody, limit), 0);
    }
    fs::remove_all(dir / "shared");
  }
}

// The temporary files a write leaves when it is killed are removed by a later write of the
// same file, but only a dead writer's: our own plain files of that file's temporary names,
// unlocked and untouched for long. Everything else planted there stays as it is.
TEST_P(ReplaceTest, OnlyLeftoversOfDeadWritersOfThisFileGo) {
  struct Planted {
    const char* name;
    bool goes;
  };
  const std::vector<Planted> planted = {
      {".game.sav.dead01", true},    {".game.sav.m0600a", true},  {".game.sav.young1", false},
      {".game.sav.lockd1", false},   {".game.sav.link01", false}, {".game.sav.fifo01", false},
      {".game.sav.hard01", false},   {".game.sav.other1", false}, {".other.sav.dead02", false},
      {".game.sav.dead0123", false}, {".game.sav.dead", false},   {"game.sav.dead03", false},
      {".game.sav.dead-1", false},
  };
  Put(dir / "game.sav", "old");
  Put(dir / "victim", "the player's own file");
  for (const Planted& p : planted) {
    const fs::path file = dir / p.name;
    const std::string name = p.name;
    if (name == ".game.sav.link01") {
      fs::create_symlink("victim", file);
    } else if (name == ".game.sav.fifo01") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (name == ".game.sav.hard01") {
      fs::create_hard_link(dir / "victim", file);
    } else {
      Put(file, "left");
    }
    if (name == ".game.sav.m0600a") ::chmod(file.c_str(), 0600);
    if (name == ".game.sav.other1") {
      if (::geteuid() != 0) {
        fs::remove(file);
        continue;
      }
      ::chown(file.c_str(), kNobody, kNobody);
    }
    if (name != ".game.sav.young1") MakeOld(file);
  }
  // A live writer's file, as old as the rest, but locked.
  const int live = ::open((dir / ".game.sav.lockd1").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

  std::set<std::string> expected = Entries(dir);
  for (const Planted& p : planted) {
    if (p.goes) expected.erase(p.name);
  }
  EXPECT_EQ(WriteInChild(W(), dir / "game.sav", 0), 1);
  ::close(live);
  EXPECT_TRUE(W().wrote(Slurp(dir / "game.sav")));
  EXPECT_EQ(Entries(dir), expected);
  EXPECT_EQ(Slurp(dir / "victim"), "the player's own file");
}

// Writes killed at random moments leave temporary files; one more write removes them all,
// except the file of a writer that is still at work (stopped here in the middle of its write).
TEST_P(ReplaceTest, KilledWritesLeaveNothingForTheNextWrite) {
  constexpr int kKills = 40;
  constexpr size_t kLarge = 4 << 20;  // long enough to be caught in the middle
  const fs::path target = dir / "game.sav";
  Put(target, "old");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  // Every other write is a large one, killed once its temporary file exists; the others are
  // the writer's own, killed at any moment from its start on.
  for (int round = 0; round < kKills; ++round) {
    const bool large = round % 2 == 1;
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    const pid_t pid = StartWrite(W(), target, large ? kLarge : 0);
    ASSERT_GT(pid, 0);
    if (large) {
      EXPECT_NE(NextTemporary(watch, "game.sav"), "") << "round " << round;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (large ? 500 : 3000)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(watch);
  }
  const std::set<std::string> left = Temporaries(dir, "game.sav");
  EXPECT_GT(left.size(), 0u) << "no write was killed in the middle";

  // A writer still at work, stopped while its temporary file exists and is locked.
  pid_t writer = -1;
  std::string its;
  for (int attempt = 0; attempt < 50 && its.empty(); ++attempt) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    writer = StartWrite(W(), target, kLarge);
    ASSERT_GT(writer, 0);
    const std::string created = NextTemporary(watch, "game.sav");
    ::close(watch);
    ::kill(writer, SIGSTOP);
    int status = 0;
    ::waitpid(writer, &status, WUNTRACED);
    if (WIFSTOPPED(status) && !created.empty() && fs::exists(dir / created) && Locked(dir / created)) {
      its = created;
      break;
    }
    ::kill(writer, SIGCONT);
    ::waitpid(writer, nullptr, 0);
  }
  ASSERT_NE(its, "") << "no writer was caught in the middle of its write";
  for (const std::string& name : Temporaries(dir, "game.sav")) MakeOld(dir / name);

  EXPECT_EQ(WriteInChild(W(), target, 0), 1);
  EXPECT_TRUE(W().wrote(Slurp(target)));
  EXPECT_EQ(Temporaries(dir, "game.sav"), std::set<std::string>{its}) << "only the live writer's file stays";
  std::cout << "[ leftovers] " << W().name << ": " << kKills << " killed writes left " << left.size()
            << " temporary files; after one more write " << Temporaries(dir, "game.sav").size()
            << " (the live writer's)\n";

  ::kill(writer, SIGCONT);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the live writer finishes its write";
  EXPECT_EQ(Entries(dir), std::set<std::string>{"game.sav"});
  EXPECT_EQ(Slurp(target), std::string(kLarge, 'L'));
}

// Links in a sticky folder anyone may write to are followed as the kernel follows them
// there: for the link's owner, or when the link and the folder have one owner. Otherwise
// the write is refused, and the file at the other end is left alone.
struct LinkCase {
  const char* what;
  mode_t folderMode;
  uid_t folderOwner;
  uid_t linkOwner;
  uid_t writer;
  bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

constexpr uid_t kStranger = 65533;

const LinkCase kLinkCases[] = {
    {"AnotherUsersLinkInASharedFolder", 01777, 0, kNobody, 0, false},
    {"AStrangersLinkToTheWritersFile", 01777, 0, kStranger, kNobody, false},
    {"TheWritersOwnLink", 01777, 0, 0, 0, true},
    {"TheFolderOwnersLink", 01777, kNobody, kNobody, 0, true},
    {"TheFolderOwnersLinkForAnotherWriter", 01777, 0, 0, kNobody, true},
    {"AFolderThatIsNotSticky", 0777, 0, kNobody, 0, true},
    {"AStickyFolderOnlyItsOwnerWrites", 01755, 0, kNobody, 0, true},
};

class ReplaceLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ReplaceLinkTest, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links and folders other owners";
  const LinkCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("wopple-links-" + std::to_string(::getpid()) + "-" + c.what);
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "shared");
  ::chmod((dir / "home").c_str(), 0755);
  const fs::path victim = dir / "home" / "precious";
  Put(victim, "the writer's own file");
  ::chown(victim.c_str(), c.writer, c.writer);
  ::chown((dir / "shared").c_str(), c.folderOwner, c.folderOwner);
  ::chmod((dir / "shared").c_str(), c.folderMode);
  const fs::path link = dir / "shared" / "x.sav";
  fs::create_symlink(victim, link);
  ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
  // Reached through a link of the writer's own elsewhere, the rule holds the same.
  const fs::path chain = dir / "home" / "chain.sav";
  fs::create_symlink(link, chain);
  ::lchown(chain.c_str(), c.writer, c.writer);

  for (const fs::path& path : {link, chain}) {
    SCOPED_TRACE(path.filename().string());
    const int result = WriteInChild(kWriters[0], path, c.writer);
    EXPECT_EQ(result, c.followed ? 1 : 0);
    EXPECT_EQ(Slurp(victim) == "new bytes\n", c.followed);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Entries(dir / "shared"), std::set<std::string>{"x.sav"});
    EXPECT_EQ(Entries(dir / "home"), (std::set<std::string>{"precious", "chain.sav"}));
    Put(victim, "the writer's own file");
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Links, ReplaceLinkTest, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& p) { return std::string(p.param.what); });

// The command the fault was seen with: a save over a limit of 200 bytes (prlimit --fsize=200).
TEST(ReplaceSizeLimit, ASaveOverTheLimitFailsAndTheGameGoesOn) {
  const fs::path dir = fs::temp_directory_path() / ("wopple-fsize-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Put(dir / "game.sav", "the last save");
  EXPECT_EQ(WriteInChild(kWriters[1], dir / "game.sav", 0, 200), 0) << "a failed save, not a killed game";
  EXPECT_EQ(Slurp(dir / "game.sav"), "the last save");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"game.sav"});
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Writers, ReplaceTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& p) { return std::string(p.param.name); });

TEST(ReadPlainFile, RefusesPipesAndFoldersAtOnce) {
  const fs::path dir = fs::temp_directory_path() / ("wopple-read-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string text = "untouched";
  EXPECT_EQ(ReadPlainFile((dir / "pipe").c_str(), text, 100), 0);
  EXPECT_EQ(ReadPlainFile(dir.c_str(), text, 100), 0);
  EXPECT_EQ(ReadPlainFile((dir / "none").c_str(), text, 100), 0);
  Put(dir / "file", "0123456789");
  // Reaching the limit is a success: text holds the first four of the ten bytes. The next call
  // replaces text rather than adding to it.
  EXPECT_EQ(ReadPlainFile((dir / "file").c_str(), text, 4), 1);
  EXPECT_EQ(text, "0123");
  EXPECT_EQ(ReadPlainFile((dir / "file").c_str(), text, 100), 1);
  EXPECT_EQ(text, "0123456789");
  fs::remove_all(dir);
}

}  // namespace
