/*
 * Checks saving and loading through real files in a directory of the test's own. For a load that
 * should work, the board is first set to something else, so that a load which did nothing would
 * show. For a load that should be refused, the save is copied beforehand and must be the same byte
 * for byte afterwards. The hostile and the playable records come from shared case lists and are
 * written raw, without going through WriteSaveGameFile.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/savefile.h"
#include "tests/files/disk_limit.h"
#include "tests/game/fixture.h"
#include "tests/game/hostile_records.h"

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("wopple-save-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name of a parameterised test contains a slash, which makes this a nested path, so a
    // plain create_directory would not do.
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    GameTest::TearDown();
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  static std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void WriteBytes(const std::string& path, const void* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  fs::path dir;
};

// A game in the middle of a turn: dice rolled, one stone lifted with its destinations.
void MidTurn() {
  PlaceStones({{1, 5, 0, 1}, {2, 9, 1, 2}}, 3, 4);
  save.turn = 17;
  save.tournament = 1;
  save.games[1] = 2;
  // HoldX and HoldY name the same square as the TakeStone call below, so the save shows where the
  // lifted stone came from.
  save.HoldX = 1;
  save.HoldY = 5;
  TakeStone(game, 1, 5, 0);
}

TEST_F(SaveFileTest, RoundTripRestoresEveryByte) {
  MidTurn();
  const GAME_DATA written = save;
  ASSERT_EQ(WriteSaveGameFile(game.save, Path("a.sav").c_str()), 1);
  // A literal rather than sizeof: a changed record layout would still pass the round trip, but it
  // fails here.
  EXPECT_EQ(Bytes(Path("a.sav")).size(), 324u);
  PlaceStones({});
  ASSERT_EQ(ReadSaveGameFile(game, Path("a.sav").c_str()), 1);
  EXPECT_EQ(std::memcmp(&save, &written, sizeof save), 0);
  EXPECT_FALSE(fs::exists(Path("a.sav.tmp")));
}

TEST_F(SaveFileTest, HeaderInAnyCaseWithItsOwnTailLoads) {
  MidTurn();
  // Neither copy brings a terminating zero: 24 bytes and then 6 from offset 24 fill header bytes 0
  // to 29.
  std::memcpy(save.header, "WOPPLE? SAVE GAME FIxyzw", 24);
  std::memcpy(save.header + 24, "tail!!", 6);
  const GAME_DATA written = save;
  // Written raw so that the header in the file is exactly this one, whatever the game's own writer
  // puts there.
  WriteBytes(Path("b.sav"), &written, sizeof written);
  PlaceStones({});
  ASSERT_EQ(ReadSaveGameFile(game, Path("b.sav").c_str()), 1);
  EXPECT_EQ(std::memcmp(save.header, written.header, sizeof save.header), 0);
}

TEST_F(SaveFileTest, SavingReplacesAnOldFile) {
  WriteBytes(Path("c.sav"), "old", 3);
  MidTurn();
  ASSERT_EQ(WriteSaveGameFile(game.save, Path("c.sav").c_str()), 1);
  EXPECT_EQ(Bytes(Path("c.sav")).size(), 324u);
}

TEST_F(SaveFileTest, AFailedSaveKeepsTheOldFile) {
  MidTurn();
  ASSERT_EQ(WriteSaveGameFile(game.save, Path("d.sav").c_str()), 1);
  const std::vector<char> old = Bytes(Path("d.sav"));
  // Makes the new save differ from the stored one, so even a complete overwrite would show in the
  // byte comparison.
  save.turn = 99;
  {
    // 100 is below the 324 bytes of a save. The inner block destroys the limit before the checks
    // that follow.
    const DiskLimit full(100);
    EXPECT_EQ(WriteSaveGameFile(game.save, Path("d.sav").c_str()), 0);
  }
  EXPECT_EQ(Bytes(Path("d.sav")), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing left beside it";
  EXPECT_EQ(WriteSaveGameFile(game.save, (dir / "missing" / "e.sav").string().c_str()), 0);
}

class RefusedFileTest : public SaveFileTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RefusedFileTest, LeavesTheGameUntouched) {
  // Each case changes a record that is playable as it stands, so a refusal comes from that change
  // alone.
  GAME_DATA file = PlayableRecord();
  GetParam().apply(file);
  WriteBytes(Path("bad.sav"), &file, sizeof file);
  PlaceStones({{0, 3, 0, 1}});
  const GAME_DATA before = save;
  EXPECT_EQ(ReadSaveGameFile(game, Path("bad.sav").c_str()), 0);
  EXPECT_EQ(std::memcmp(&save, &before, sizeof save), 0);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RefusedFileTest, ::testing::ValuesIn(RefusedRecords()), CaseName());

class AcceptedFileTest : public SaveFileTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(AcceptedFileTest, LoadsByteForByte) {
  GAME_DATA file = PlayableRecord();
  GetParam().apply(file);
  WriteBytes(Path("good.sav"), &file, sizeof file);
  PlaceStones({});
  ASSERT_EQ(ReadSaveGameFile(game, Path("good.sav").c_str()), 1);
  EXPECT_EQ(std::memcmp(&save, &file, sizeof save), 0);
}

INSTANTIATE_TEST_SUITE_P(Playable, AcceptedFileTest, ::testing::ValuesIn(AcceptedRecords()), CaseName());

TEST_F(SaveFileTest, TheReplayOfTheProgramTestsLoads) {
  const std::vector<char> bytes = Bytes(WOPPLE_REPLAY);
  // Asserted first because the comparison below reads sizeof save bytes from this vector.
  ASSERT_EQ(bytes.size(), sizeof(GAME_DATA));
  ASSERT_EQ(ReadSaveGameFile(game, WOPPLE_REPLAY), 1);
  EXPECT_EQ(std::memcmp(&save, bytes.data(), sizeof save), 0);
}

// A named pipe waits for a writer in the open, and then in the read: the loader must refuse
// it at once. Should it wait, the test opens the other end so that it can say so.
TEST_F(SaveFileTest, ANamedPipeIsRefusedAtOnce) {
  const std::string pipe = Path("pipe.sav");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const GAME_DATA before = save;
  // Loaded on another thread so that this one can time it and step in.
  auto load = std::async(std::launch::async, [&] { return ReadSaveGameFile(game, pipe.c_str()); });
  const bool atOnce = load.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  if (!atOnce) {
    // Opening and closing the write end gives a waiting reader its end of file, so load.get()
    // below can return. With O_NONBLOCK the open fails at once if no reader is there, instead of
    // waiting itself.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  EXPECT_TRUE(atOnce) << "the load waited on the pipe";
  EXPECT_EQ(load.get(), 0);
  EXPECT_EQ(std::memcmp(&save, &before, sizeof save), 0);
}

TEST_F(SaveFileTest, ShortOrMissingFilesAreRefused) {
  MidTurn();
  // One byte less than the 324 of a whole save.
  WriteBytes(Path("short.sav"), &save, 323);
  PlaceStones({});
  const GAME_DATA before = save;
  EXPECT_EQ(ReadSaveGameFile(game, Path("short.sav").c_str()), 0);
  EXPECT_EQ(ReadSaveGameFile(game, Path("none.sav").c_str()), 0);
  EXPECT_EQ(ReadSaveGameFile(game, dir.string().c_str()), 0) << "a folder";
  EXPECT_EQ(std::memcmp(&save, &before, sizeof save), 0);
}

}  // namespace
