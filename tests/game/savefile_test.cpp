#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/savefile.h"
#include "tests/game/fixture.h"

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir = fs::temp_directory_path() / ("wopple-save-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
  save.HoldX = 1;
  save.HoldY = 5;
  TakeStone(1, 5, 0);
}

TEST_F(SaveFileTest, RoundTripRestoresEveryByte) {
  MidTurn();
  const GAME_DATA written = save;
  ASSERT_EQ(WriteSaveGameFile(Path("a.sav").c_str()), 1);
  EXPECT_EQ(Bytes(Path("a.sav")).size(), 324u);
  PlaceStones({});
  ASSERT_EQ(ReadSaveGameFile(Path("a.sav").c_str()), 1);
  EXPECT_EQ(std::memcmp(&save, &written, sizeof save), 0);
  EXPECT_FALSE(fs::exists(Path("a.sav.tmp")));
}

TEST_F(SaveFileTest, HeaderInAnyCaseWithItsOwnTailLoads) {
  MidTurn();
  std::memcpy(save.header, "WOPPLE? SAVE GAME FIxyzw", 24);
  std::memcpy(save.header + 24, "tail!!", 6);
  const GAME_DATA written = save;
  WriteBytes(Path("b.sav"), &written, sizeof written);
  PlaceStones({});
  ASSERT_EQ(ReadSaveGameFile(Path("b.sav").c_str()), 1);
  EXPECT_EQ(std::memcmp(save.header, written.header, sizeof save.header), 0);
}

TEST_F(SaveFileTest, SavingReplacesAnOldFile) {
  WriteBytes(Path("c.sav"), "old", 3);
  MidTurn();
  ASSERT_EQ(WriteSaveGameFile(Path("c.sav").c_str()), 1);
  EXPECT_EQ(Bytes(Path("c.sav")).size(), 324u);
}

TEST_F(SaveFileTest, AFailedSaveKeepsTheOldFile) {
  MidTurn();
  ASSERT_EQ(WriteSaveGameFile(Path("d.sav").c_str()), 1);
  const std::vector<char> old = Bytes(Path("d.sav"));
  save.turn = 99;
  fs::create_directory(Path("d.sav.tmp"));  // the file beside it cannot be written
  EXPECT_EQ(WriteSaveGameFile(Path("d.sav").c_str()), 0);
  EXPECT_EQ(Bytes(Path("d.sav")), old);
  EXPECT_EQ(WriteSaveGameFile((dir / "missing" / "e.sav").string().c_str()), 0);
}

struct Damage {
  const char* name;
  std::function<void(GAME_DATA&)> apply;
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

class RefusedFileTest : public SaveFileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(RefusedFileTest, LeavesTheGameUntouched) {
  MidTurn();
  GAME_DATA file = save;
  GetParam().apply(file);
  WriteBytes(Path("bad.sav"), &file, sizeof file);
  PlaceStones({{0, 3, 0, 1}});
  const GAME_DATA before = save;
  EXPECT_EQ(ReadSaveGameFile(Path("bad.sav").c_str()), 0);
  EXPECT_EQ(std::memcmp(&save, &before, sizeof save), 0);
}

void SetHome(GAME_DATA& g, int p, int n) { g.squares[0][p == 0 ? 0 : 14].stones[p] = static_cast<uint8_t>(n); }

INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusedFileTest,
    ::testing::Values(
        Damage{"OtherHeader", [](GAME_DATA& g) { std::memcpy(g.header, "Wopple? Save Game Fx", 20); }},
        Damage{"Player", [](GAME_DATA& g) { g.player = 2; }},
        Damage{"PlayerType", [](GAME_DATA& g) { g.ptype[1] = static_cast<PLAYER_TYPES>(3); }},
        Damage{"Personality", [](GAME_DATA& g) { g.personality[0] = static_cast<PERSONALITIES>(-1); }},
        Damage{"Die", [](GAME_DATA& g) { g.Dice[1] = 7; }},
        Damage{"MoveCount", [](GAME_DATA& g) { g.moveCount = 25; }},
        Damage{"MoveEntry", [](GAME_DATA& g) { g.Moves[0].col = 3; }},
        Damage{"MoveDie", [](GAME_DATA& g) { g.Moves[1].die = -1; }},
        Damage{"HeldHalfway", [](GAME_DATA& g) { g.HoldY = -1; }},
        Damage{"HeldOffBoard", [](GAME_DATA& g) { g.HoldY = 15; }},
        Damage{"Score", [](GAME_DATA& g) { g.score[0] = 13; }},
        Damage{"NameUnterminated", [](GAME_DATA& g) { std::memset(g.names[1], 'x', 12); }},
        Damage{"NegativeTurn", [](GAME_DATA& g) { g.turn = -1; }},
        Damage{"TooManyStones", [](GAME_DATA& g) { SetHome(g, 1, 11); }},
        Damage{"TooFewStones", [](GAME_DATA& g) { SetHome(g, 0, 10); }},
        Damage{"HeldStoneNotCounted", [](GAME_DATA& g) { g.HoldX = g.HoldY = -1; }},
        Damage{"BothSidesOnASquare", [](GAME_DATA& g) { g.squares[2][9].stones[0] = 1; SetHome(g, 0, 10); }},
        Damage{"ThreeOnASquare", [](GAME_DATA& g) { g.squares[2][9].stones[1] = 3; SetHome(g, 1, 9); }},
        Damage{"StoneInGoal", [](GAME_DATA& g) { g.squares[0][14].stones[0] = 1; SetHome(g, 0, 10); }},
        Damage{"UnusedLaneOfHome", [](GAME_DATA& g) { g.squares[1][0].stones[0] = 1; SetHome(g, 0, 10); }}),
    CaseName());

TEST_F(SaveFileTest, ShortOrMissingFilesAreRefused) {
  MidTurn();
  WriteBytes(Path("short.sav"), &save, 323);
  PlaceStones({});
  const GAME_DATA before = save;
  EXPECT_EQ(ReadSaveGameFile(Path("short.sav").c_str()), 0);
  EXPECT_EQ(ReadSaveGameFile(Path("none.sav").c_str()), 0);
  EXPECT_EQ(ReadSaveGameFile(dir.string().c_str()), 0) << "a folder";
  EXPECT_EQ(std::memcmp(&save, &before, sizeof save), 0);
}

}  // namespace
