// The history of games: kept, read back, migrated, and safe with a damaged file, a newer
// one, two writers at once and a writer killed in the middle of a write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/code.h"
#include "history/history.h"
#include "history/stats.h"
#include "tests/game/recorded.h"

namespace fs = std::filesystem;

namespace {

// Builds a record from a whole recorded game, so its code is one DecodeGameCode can read back. The
// seed fixes both the moves and the score: seed 3 gives 1003. A side 0 total above 11 makes side 0
// the winner, and any other total makes it side 1.
HISTORY_GAME SomeGame(uint32_t seed, const std::string& name = "Ann") {
  const Recorded r = RecordGame(seed);
  HISTORY_GAME g;
  g.played = "2026-12-29 21:30:00";
  g.sides[0] = {name, 1, 2, r.after.back().score[0]};
  g.sides[1] = {"Player #2", 1, 0, r.after.back().score[1]};
  g.winner = r.after.back().score[0] > 11 ? 0 : 1;
  g.score = 1000 + seed;
  g.turns = r.after.back().turn;
  g.code = EncodeGameCode(r.start, r.plays);
  return g;
}

// Binary mode keeps each byte as it is on disk, since the tests compare whole files before and
// after a refused Open. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test an empty folder named after the process id, so two runs at once do not share a
// database. SetUp removes the folder as well as TearDown, because a run that was killed may have
// left one behind under the same id.
class HistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("wopple-history-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / kHistoryFileName).string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Counts through a connection of its own, so it sees what reached the file and not what another
  // History holds. It uses EXPECT because gtest's ASSERT macros return without a value and so
  // cannot stand in a function returning size_t.
  size_t Count() {
    History h;
    std::string error;
    std::vector<HISTORY_GAME> games;
    EXPECT_TRUE(h.Open(path, error)) << error;
    EXPECT_TRUE(h.Games(games, error)) << error;
    return games.size();
  }
  fs::path dir;
  std::string path;
};

// The first name holds a quote and a DROP statement: pasted into SQL text it would end the string,
// so it comes back unchanged only if it was handled as data. The inner block ends the writing
// History before a second one reads the games back.
TEST_F(HistoryTest, AGameIsKeptWholeAndTheFileCarriesItsSchema) {
  std::string error;
  const HISTORY_GAME kept = SomeGame(1, "Bob'); DROP TABLE games;--");
  {
    History h;
    ASSERT_TRUE(h.Open(path, error)) << error;
    ASSERT_TRUE(h.Add(kept, error)) << error;
    ASSERT_TRUE(h.Add(SomeGame(2), error)) << error;
  }
  History h;
  ASSERT_TRUE(h.Open(path, error)) << error;
  std::vector<HISTORY_GAME> games;
  ASSERT_TRUE(h.Games(games, error)) << error;
  ASSERT_EQ(games.size(), 2u);
  // The game added first is expected at index 0, so the order Games returns matters here.
  const HISTORY_GAME& g = games[0];
  EXPECT_EQ(g.sides[0].name, kept.sides[0].name) << "a name is text, never SQL";
  EXPECT_EQ(g.sides[0].personality, 2);
  EXPECT_EQ(g.sides[1].name, "Player #2");
  EXPECT_EQ(g.winner, kept.winner);
  EXPECT_EQ(g.score, kept.score);
  EXPECT_EQ(g.turns, kept.turns);
  EXPECT_EQ(g.played, kept.played);
  EXPECT_EQ(g.code, kept.code);
  DECODED_GAME back;
  EXPECT_TRUE(DecodeGameCode(g.code, back, error)) << error;

  // The version is read with plain SQLite, so the check does not lean on the class under test.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), kHistorySchema);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// A file the history cannot use is refused with a message and left exactly as it was.
TEST_F(HistoryTest, ADamagedLockedOrNewerFileIsRefusedAndLeftAsItWas) {
  std::string error;
  {
    History h;
    ASSERT_TRUE(h.Open(path, error)) << error;
    ASSERT_TRUE(h.Add(SomeGame(3), error)) << error;
  }
  const std::string good = ReadAll(path);

  // Damaged: the header overwritten, then a file that is not a database at all.
  std::string damaged = good;
  // SQLite's file header is 100 bytes long and opens with a fixed signature. The pattern starts
  // 0x5A, 0x5B, 0x58, so the signature is gone while the pages behind the header stay as they
  // were.
  for (size_t i = 0; i < 100; ++i) damaged[i] = static_cast<char>(0x5A ^ i);
  // The stream is a temporary and closes at the end of this statement, so the bytes are in the
  // file before Open looks at it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
  // This one object goes through all three refusals, so a failed Open has to leave it fit for
  // another try.
  History h;
  EXPECT_FALSE(h.Open(path, error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(path), damaged);

  // Newer: a schema version past ours.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
  {
    // The version is raised through SQLite itself, which leaves a sound database whose number is
    // the one thing wrong with it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Taken after the version change, as the file to compare with is the newer one and not `good`.
  const std::string newer = ReadAll(path);
  EXPECT_FALSE(h.Open(path, error));
  EXPECT_NE(error.find("newer version"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(path), newer);

  // Locked: another connection holds the write lock past the wait.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
  // The holder keeps its transaction open until Open has returned, so no amount of waiting can
  // succeed. After the ROLLBACK the game must still be there, which Count checks.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(h.Open(path, error));
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(Count(), 1u);
}

// SQLite gives a new file user_version 0, so this database carries no schema number although it
// already has a table. Open has to add what it needs without touching that table, and the row in
// `notes` shows whether it did.
TEST_F(HistoryTest, AnOlderFileIsBroughtUpToTheSchema) {
  {
    // A history from before the schema: a file with a table of something else.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('kept')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  std::string error;
  History h;
  ASSERT_TRUE(h.Open(path, error)) << error;
  ASSERT_TRUE(h.Add(SomeGame(4), error)) << error;
  h.Close();
  EXPECT_EQ(Count(), 1u);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT text FROM notes", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << "what the file held is kept";
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// Writes `games` games in a child process; each is told on `report` once it is written.
pid_t Writer(const std::string& path, int first, int games, int report) {
  // The parent returns at once with the child's id, and the rest of the function runs in the
  // child. The child leaves through _exit on each path: returning would let it carry on with the
  // test's own code, and a plain exit would run the parent's exit handlers a second time.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  History h;
  std::string error;
  // The exit codes tell the failures apart in the parent: 2 for opening, 3 for adding, 4 for
  // reporting.
  if (!h.Open(path, error)) _exit(2);
  HISTORY_GAME g = SomeGame(5);
  for (int i = 0; i < games; ++i) {
    // Each game gets its own score, which serves as its identity when the test looks for lost
    // games.
    g.score = first + i;
    if (!h.Add(g, error)) _exit(3);
    // The byte is sent after Add has returned, so the reader counts finished games. A negative
    // `report` turns the reports off.
    if (report >= 0 && write(report, "+", 1) != 1) _exit(4);
  }
  _exit(0);
}

// The writers use scores 0 to 99 and 100 to 199, so each of the 200 games can be recognised
// afterwards, whichever order they landed in.
TEST_F(HistoryTest, TwoCopiesWritingAtOnceLoseNothing) {
  constexpr int kEach = 100;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t a = Writer(path, 0, kEach, ready[1]);
  const pid_t b = Writer(path, kEach, kEach, ready[1]);
  // The parent has to drop its own write end. A pipe reports its end when the last writer has
  // closed it, so with this copy open the loop below would wait forever after both children had
  // gone.
  close(ready[1]);
  char c;
  int written = 0;
  while (read(ready[0], &c, 1) == 1) ++written;
  close(ready[0]);
  int status = 0;
  ASSERT_EQ(waitpid(a, &status, 0), a);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(waitpid(b, &status, 0), b);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(written, 2 * kEach);

  History h;
  std::string error;
  ASSERT_TRUE(h.Open(path, error)) << error;
  std::vector<HISTORY_GAME> games;
  ASSERT_TRUE(h.Games(games, error)) << error;
  ASSERT_EQ(games.size(), size_t{2 * kEach});
  // Exactly 200 games with all 200 scores seen rules out both a lost game and one stored twice.
  std::vector<bool> seen(2 * kEach, false);
  for (const HISTORY_GAME& g : games) {
    ASSERT_GE(g.score, 0);
    ASSERT_LT(g.score, 2 * kEach);
    seen[static_cast<size_t>(g.score)] = true;
  }
  for (int i = 0; i < 2 * kEach; ++i) EXPECT_TRUE(seen[static_cast<size_t>(i)]) << "game " << i;
}

// The five rounds share one file, so each writer starts on what the killed one before it left. The
// kill comes after 20, 27, 34, 41 and 48 reported games, to hit different moments of the writing.
TEST_F(HistoryTest, AWriterKilledInTheMiddleLeavesAWholeHistory) {
  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t w = Writer(path, round * 100000, 100000, ready[1]);
    // With the parent's write end closed, a writer that fails early makes the read return 0 and
    // the test fail, where it would otherwise hang.
    close(ready[1]);
    // Killed once it has written some games, while it goes on writing.
    char c;
    for (int i = 0; i < 20 + 7 * round; ++i) ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(w, SIGKILL);
    int status = 0;
    // Waiting makes sure the process is gone, and its file locks with it, before the database is
    // opened again.
    waitpid(w, &status, 0);
    close(ready[0]);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // SQLite answers this check with the single row "ok" when it finds nothing wrong, so one step
    // is enough.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(db);

    // The number of games is not checked, since the writer may have finished some after its last
    // report was read. What must hold is that each stored game is complete enough to decode.
    History h;
    std::string error;
    ASSERT_TRUE(h.Open(path, error)) << error;
    ASSERT_TRUE(h.Add(SomeGame(6), error)) << error << ": the next copy writes on";
    std::vector<HISTORY_GAME> games;
    ASSERT_TRUE(h.Games(games, error)) << error;
    DECODED_GAME back;
    for (const HISTORY_GAME& g : games) ASSERT_TRUE(DecodeGameCode(g.code, back, error)) << error;
  }
}

// The folder stays and the extension changes; a bare file name gets no folder put in front.
TEST(HistoryPathTest, TheHistoryLivesBesideTheSettings) {
  EXPECT_EQ(HistoryPathBeside("/home/ann/.config/wopple/WOPPLE.INI"), "/home/ann/.config/wopple/WOPPLE.DB");
  EXPECT_EQ(HistoryPathBeside("WOPPLE.INI"), "WOPPLE.DB");
}

}  // namespace

namespace {

// Each player's figures, counted here from the games' own steps.
TEST(HistoryStatisticsTest, EachPlayerHasTheirGamesWinsAndDice) {
  std::vector<HISTORY_GAME> games;
  long annRolls = 0, annDoubles = 0, annPips = 0, annWins = 0, best = 0;
  for (uint32_t seed : {11u, 12u, 13u}) {
    const Recorded r = RecordGame(seed);
    HISTORY_GAME g;
    g.sides[0] = {"Ann", PTYPE_HUMAN, 0, r.after.back().score[0]};
    g.sides[1] = {"", PTYPE_COMPUTER, AI_BALANCED, r.after.back().score[1]};
    g.winner = r.after.back().score[0] > 11 ? 0 : 1;
    g.score = 1000 * seed;
    g.turns = r.after.back().turn;
    g.code = EncodeGameCode(r.start, r.plays);
    for (size_t i = 0; i < r.plays.size(); ++i) {
      // A play is made by the side to move before it, which is the state after the play before;
      // the first play takes it from the start position.
      const int16_t side = i == 0 ? r.start.save.player : r.after[i - 1].player;
      if (r.plays[i].kind != PLAY_ROLL || side != 0) continue;
      ++annRolls;
      // A roll of 3 and 3 adds one roll, one double and 6 pips.
      annDoubles += r.plays[i].a == r.plays[i].b;
      annPips += r.plays[i].a + r.plays[i].b;
    }
    // The best score comes from won games alone, so a higher score in a lost game must not show up
    // in bestScore.
    if (g.winner == 0) {
      ++annWins;
      best = std::max(best, g.score);
    }
    games.push_back(g);
  }
  // A copy of the first game with an unreadable code: it adds to the games and wins but not to
  // rolls, doubles or pips. Its score is already among the others, so `best` stays right.
  games.push_back(games[0]);
  games.back().code = "damaged";  // counted, but its dice cannot be read
  const std::vector<PLAYER_STATS> rows = HistoryStatistics(games);
  ASSERT_EQ(rows.size(), 2u);
  // The order of the two rows is left open, so Ann's is found by name.
  const PLAYER_STATS& ann = rows[0].who == "Ann" ? rows[0] : rows[1];
  const PLAYER_STATS& computer = rows[0].who == "Ann" ? rows[1] : rows[0];
  EXPECT_EQ(computer.who, "Computer (balanced)");
  EXPECT_EQ(ann.games, 4);
  EXPECT_EQ(ann.wins, annWins + (games[0].winner == 0 ? 1 : 0));
  EXPECT_EQ(ann.wins + computer.wins, 4);
  EXPECT_EQ(ann.rolls, annRolls);
  EXPECT_EQ(ann.doubles, annDoubles);
  EXPECT_EQ(ann.pips, annPips);
  EXPECT_EQ(ann.bestScore, best);
  const std::string text = StatisticsText(rows);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Ann: 4 games, %ld won (", ann.wins);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find(" of 4)"), std::string::npos) << text;
  EXPECT_EQ(StatisticsText({}), "No games have been kept yet.");
}

}  // namespace
