// Replacing the player's files: the saved game and the settings go through one routine.
// Each case runs in a child process, as root or as an ordinary user, and must return
// within a few seconds: a writer that opens a named pipe would wait forever.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "files/replace.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "ini/profile.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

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

// Runs the writer on path in a child, as uid, with its writes limited to fileLimit bytes;
// -1 when it did not return within five seconds.
int WriteInChild(const Writer& w, const fs::path& path, uid_t uid, rlim_t fileLimit = RLIM_INFINITY) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::umask(022);
    if (uid != 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(99);
    if (fileLimit != RLIM_INFINITY) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{fileLimit, fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::_exit(w.write(path.c_str()));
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
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

class ReplaceTest : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wopple-replace-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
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
  fs::create_symlink("victim", dir / "game.sav.tmp");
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
  EXPECT_EQ(WriteInChild(W(), dir / "kept.sav", kNobody), 0);
  EXPECT_EQ(Slurp(dir / "kept.sav"), "read-only");
  EXPECT_EQ(ModeOf(dir / "kept.sav"), 0444u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"kept.sav"});
}

TEST_P(ReplaceTest, TheFileKeepsItsPermissions) {
  Put(dir / "mine.sav", "old");
  ::chown((dir / "mine.sav").c_str(), kNobody, kNobody);
  ::chmod((dir / "mine.sav").c_str(), 0640);
  EXPECT_EQ(WriteInChild(W(), dir / "mine.sav", kNobody), 1);
  EXPECT_TRUE(W().wrote(Slurp(dir / "mine.sav")));
  EXPECT_EQ(ModeOf(dir / "mine.sav"), 0640u);
  EXPECT_EQ(WriteInChild(W(), dir / "new.sav", kNobody), 1);
  EXPECT_EQ(ModeOf(dir / "new.sav"), 0644u) << "a new file as the umask says";
}

TEST_P(ReplaceTest, AWritableFileInAFolderThePlayerCannotWriteIsSavedInPlace) {
  fs::create_directory(dir / "shared");
  Put(dir / "shared" / "given.sav", std::string(1000, 'x'));
  ::chown((dir / "shared" / "given.sav").c_str(), kNobody, kNobody);
  ::chmod((dir / "shared").c_str(), 0755);
  EXPECT_EQ(WriteInChild(W(), dir / "shared" / "given.sav", kNobody), 1);
  EXPECT_TRUE(W().wrote(Slurp(dir / "shared" / "given.sav")));
  EXPECT_EQ(Entries(dir / "shared"), std::set<std::string>{"given.sav"});
  EXPECT_EQ(WriteInChild(W(), dir / "shared" / "other.sav", kNobody), 0) << "nothing new in that folder";
}

TEST_P(ReplaceTest, NamesOfUpTo255CharactersWork) {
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

TEST_P(ReplaceTest, AFailedWriteLeavesTheOldFileAndNothingElse) {
  Put(dir / "full.sav", "old");
  EXPECT_EQ(WriteInChild(W(), dir / "full.sav", 0, 4), 0) << "a disk that takes four bytes";
  EXPECT_EQ(Slurp(dir / "full.sav"), "old");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"full.sav"});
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
  EXPECT_EQ(ReadPlainFile((dir / "file").c_str(), text, 4), 1);
  EXPECT_EQ(text, "0123");
  EXPECT_EQ(ReadPlainFile((dir / "file").c_str(), text, 100), 1);
  EXPECT_EQ(text, "0123456789");
  fs::remove_all(dir);
}

}  // namespace
