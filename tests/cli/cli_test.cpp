/*
 * Runs the built command-line tool as a child process and checks its exit status, standard output
 * and standard error, so argument parsing, file handling and printing are tested together. A test
 * sets up a position in the fixture's game, saves it to a per-process temporary folder, passes the
 * path to the tool through the shell, and reads back the text or the file the tool wrote. Exit
 * status 1 stands for work that failed, such as a file that will not load, and 2 for a bad command
 * line or an illegal step. Two parameterised suites feed in raw records that must be refused or
 * accepted. Comparisons between runs strip the timings first, since these differ from run to run.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/moves.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "tests/game/fixture.h"
#include "tests/game/hostile_records.h"

namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind. The texts are copies, so two results can be compared
// although both runs wrote to the same files.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// The folder is named after the process id, so test processes running side by side do not share
// files. TearDown removes it, and a test may therefore rely on a file not existing until it is
// written.
class CliTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir = fs::temp_directory_path() / ("wopple-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    GameTest::TearDown();
  }
  // The path goes into shell commands without quotes, so neither the name nor the temporary folder
  // may hold spaces or characters special to the shell.
  std::string Path(const char* name) const { return (dir / name).string(); }
  // Writes the game as it stands at this moment; later edits to save need another SaveAs under
  // another name or the same one. A failed write is recorded but the path is still returned,
  // because an ASSERT cannot be used in a function that returns a value.
  std::string SaveAs(const char* name) const {
    EXPECT_EQ(WriteSaveGameFile(game.save, Path(name).c_str()), 1);
    return Path(name);
  }
  // The arguments are pasted into a shell command line, so a space separates them. Both output
  // files are overwritten by the next run, which is why they are read before returning.
  Result Cli(const std::string& args) const {
    // A tool that hangs fails the test instead of stopping it.
    const std::string cmd =
        "timeout 10 " + std::string(WOPPLE_CLI) + " " + args + " >" + Path("out") + " 2>" + Path("err");
    // This is a wait status, not an exit code, so WEXITSTATUS must unpack it. When the ten seconds
    // run out, timeout itself exits with 124, a value that no test expects.
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), Read(Path("out")), Read(Path("err"))};
  }
  // Takes the bytes as they are, newlines included. A file that cannot be opened reads as an empty
  // string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
};

// With dice 1 and 2 a stone from home can land on row 1, 2 or 3 (the sum), in each of three lanes,
// which makes the nine lines. The exact text also pins their order. In the second position the
// stone on row 13 would need row 15 for its 2, past the last row, 14, so nothing is printed.
TEST_F(CliTest, MovesListsTheOfferedEntries) {
  PlaceStones({}, 1, 2);
  const std::string file = SaveAs("a.sav");
  EXPECT_EQ(Cli("moves " + file + " 2 0").out, "1 0 0\n2 0 1\n1 1 0\n3 0 2\n2 1 1\n1 2 0\n3 1 2\n2 2 1\n3 2 2\n");
  PlaceStones({{2, 13, 0, 1}}, 2, 0);
  EXPECT_EQ(Cli("moves " + SaveAs("b.sav") + " 2 13").out, "");
}

TEST_F(CliTest, CanMovePrintsTheVerdict) {
  PlaceStones({{0, 12, 0, 1}}, 2, 5);
  // Emptying home leaves the stone on row 12 as the only one that could move; with the 11 scored
  // it makes up the side's twelve. The 2 takes it exactly to row 14, while the 5 tried next would
  // overshoot to 17.
  save.squares[0][0].stones[0] = 0;
  save.score[0] = 11;
  EXPECT_EQ(Cli("canmove " + SaveAs("a.sav")).out, "1\n");
  save.Dice[0] = 5;
  save.Dice[1] = 0;
  EXPECT_EQ(Cli("canmove " + SaveAs("b.sav")).out, "0\n");
}

// The first step spends the 3. The second spends the 4 and captures, which prints "put 1" rather
// than "put 0"; undo takes back that step alone. The last step spends the 4 again, going three
// rows on and one lane across, so both dice end at 0.
TEST_F(CliTest, ApplyPlaysStepsAndWritesTheGame) {
  PlaceStones({{1, 7, 1, 1}}, 3, 4);
  const std::string in = SaveAs("in.sav");
  const Result run = Cli("apply " + in + " " + Path("out.sav") + " 2,0:1,3 1,3:1,7 undo 1,3:2,6");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "put 0\nput 1\nundo\nput 0\n");
  // Reading into the fixture's own game replaces the starting position, so the checks below see
  // what the file holds and not what the test set up.
  ASSERT_EQ(ReadSaveGameFile(game, Path("out.sav").c_str()), 1);
  EXPECT_EQ(StonesOnSquare(game, 1, 3, 0), 0);
  EXPECT_EQ(StonesOnSquare(game, 2, 6, 0), 1);
  EXPECT_EQ(StonesOnSquare(game, 1, 7, 1), 1) << "the undone capture is back on its square";
  EXPECT_EQ(StonesOnSquare(game, 0, 14, 1), 11);
  EXPECT_EQ(save.Dice[0], 0);
  EXPECT_EQ(save.Dice[1], 0);
  EXPECT_EQ(save.LastX, 2);
  EXPECT_EQ(save.LastY, 6);
  EXPECT_EQ(save.HoldX, -1);
}

// After a pass, one undo takes back the whole turn, the step before the pass included: all twelve
// stones are home and both dice are restored. After a plain step it takes back just that step, as
// the test above shows.
TEST_F(CliTest, NextPassesTheTurnAndUndoTakesItBack) {
  PlaceStones({}, 3, 4);
  save.turn = 4;
  const Result run = Cli("apply " + SaveAs("in.sav") + " " + Path("out.sav") + " 0,0:1,3 next");
  EXPECT_EQ(run.out, "put 0\nnext\n");
  ASSERT_EQ(ReadSaveGameFile(game, Path("out.sav").c_str()), 1);
  EXPECT_EQ(save.player, 1);
  EXPECT_EQ(save.turn, 5);
  EXPECT_EQ(save.Dice[1], 0);
  // The first run wrote to another file, so in.sav still holds the starting position.
  EXPECT_EQ(Cli("apply " + Path("in.sav") + " " + Path("back.sav") + " 0,0:1,3 next undo").out, "put 0\nnext\nundo\n");
  ASSERT_EQ(ReadSaveGameFile(game, Path("back.sav").c_str()), 1);
  EXPECT_EQ(save.player, 0);
  EXPECT_EQ(save.turn, 4);
  EXPECT_EQ(save.Dice[0], 3) << "the pass left the 4 unused; undo gives both back";
  EXPECT_EQ(save.Dice[1], 4);
  EXPECT_EQ(StonesOnSquare(game, 0, 0, 0), 12);
}

TEST_F(CliTest, ApplyRefusesAnIllegalStepAndWritesNothing) {
  PlaceStones({}, 3, 4);
  const std::string in = SaveAs("in.sav");
  // In order: a square with no stone on it, a row that neither 3, 4 nor 7 reaches from home, and a
  // jump of fourteen rows.
  for (const char* step : {"1,5:1,8", "0,0:2,2", "1,0:1,14"}) {
    const Result run = Cli("apply " + in + " " + Path("out.sav") + " " + step);
    EXPECT_EQ(run.status, 2) << step;
    EXPECT_EQ(run.err, std::string("illegal ") + step + "\n");
    EXPECT_FALSE(fs::exists(Path("out.sav")));
  }
}

TEST_F(CliTest, RatePrintsTheDecision) {
  // Side 0, dice 3 and 4, one stone on the track and the rest at home.
  PlaceStones({{1, 5, 0, 1}}, 3, 4);
  save.personality[0] = AI_DEFENSIVE;
  const Result run = Cli("rate " + SaveAs("a.sav") + " 7 --seed 3");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string word;
  int value;
  lines >> word >> value;
  EXPECT_EQ(word, "personality");
  EXPECT_EQ(value, AI_DEFENSIVE);
  // The six fields are read by position. A candidate without a move shows -100 in the first and -1
  // in the others, as the empty position at the end of this test prints, so these two checks tell
  // a real move from that filler.
  for (int i = 0; i < 3; ++i) {
    int index, fields[6];
    lines >> word >> index;
    for (int& f : fields) lines >> f;
    EXPECT_EQ(word, "candidate");
    EXPECT_EQ(index, i);
    EXPECT_GT(fields[0], -100) << "every record finds a move here";
    EXPECT_GE(fields[1], 0);
  }
  lines >> word;
  EXPECT_EQ(word, "choice");
  EXPECT_EQ(Cli("rate " + Path("a.sav") + " 7 --seed 3").out, run.out) << "the seed fixes the draws";

  PlaceStones({}, 0, 0);  // nothing to play
  EXPECT_EQ(Cli("rate " + SaveAs("b.sav") + " 8").out,
            "personality 0\ncandidate 0 -100 -1 -1 -1 -1 -1\ncandidate 1 -100 -1 -1 -1 -1 -1\n"
            "candidate 2 -100 -1 -1 -1 -1 -1\nchoice none\n");
}

TEST_F(CliTest, SimulatedGamesDoNotDependOnTheJobs) {
  const Result one = Cli("simulate --games 12 --seed 9");
  const Result two = Cli("simulate --games 12 --seed 9 --jobs 3");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(two.status, 0) << two.err;
  // Cuts the text from the speed onwards, so whatever is printed after it is not compared. Without
  // that word find gives npos and the whole text is kept.
  auto withoutRate = [](const std::string& text) { return text.substr(0, text.find("games_per_second")); };
  EXPECT_EQ(withoutRate(one.out), withoutRate(two.out));
  // rfind with position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(one.out.rfind("games 12\n", 0), 0u) << one.out;
  // Both sides play the same personality, so each game counts twice for it: 4 games give 8 played.
  const Result fixed = Cli("simulate --games 4 --personality 2,2 --json");
  EXPECT_NE(fixed.out.find("\"balanced\": {\"played\": 8"), std::string::npos) << fixed.out;
}

// The figures of a match without its timings (the lines or fields that hold milliseconds
// or seconds).
std::string MatchFigures(const std::string& out) {
  std::istringstream lines(out);
  std::string line, kept;
  while (std::getline(lines, line)) {
    // "_ms" is looked for anywhere in the line, but "seconds" only at its start.
    if (line.find("_ms") == std::string::npos && line.rfind("seconds", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// Gives the numbers after the first line that starts with the label, so "wins 4 2" gives {4, 2}.
// The space added to the label keeps "a_win_rate" from matching the "a_win_rate_95" line. A
// missing label gives an empty vector, so callers assert the size before they index.
std::vector<double> Numbers(const std::string& out, const std::string& label) {
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(label + " ", 0) != 0) continue;
    std::istringstream values(line.substr(label.size()));
    std::vector<double> v;
    for (double d; values >> d;) v.push_back(d);
    return v;
  }
  return {};
}

TEST_F(CliTest, AMatchWithASeedPrintsTheSameFiguresWhateverTheJobs) {
  const std::string args = "match expert balanced --games 6 --seed 5 --expert-plies 1";
  const Result one = Cli(args);
  const Result again = Cli(args + " --jobs 3");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(MatchFigures(one.out), MatchFigures(again.out));
  EXPECT_EQ(one.out.rfind("a expert\nb balanced\ngames 6\n", 0), 0u) << one.out;
  const std::vector<double> wins = Numbers(one.out, "wins");
  const std::vector<double> rate = Numbers(one.out, "a_win_rate");
  const std::vector<double> interval = Numbers(one.out, "a_win_rate_95");
  ASSERT_EQ(wins.size(), 2u);
  // No game may end without a winner, so the two counts add up to the games played.
  EXPECT_EQ(wins[0] + wins[1], 6);
  ASSERT_EQ(rate.size(), 1u);
  // The tolerance allows for a rate printed to four decimals: 4 wins of 6 print as 0.6667, about
  // 0.00003 off.
  EXPECT_NEAR(rate[0], wins[0] / 6, 1e-4);
  ASSERT_EQ(interval.size(), 2u);
  EXPECT_LE(interval[0], rate[0]);
  EXPECT_GE(interval[1], rate[0]);
  EXPECT_GT(interval[1] - interval[0], 0.2) << "six games say little";
  EXPECT_EQ(Numbers(one.out, "a_move_ms").size(), 2u) << "median and 99th percentile";
  EXPECT_NE(Cli(args + " --seed 6").out, one.out) << "another seed, other dice";
}

// Duplicate dice: each sequence of dice is played twice with the sides swapped, so a player
// that always makes the same choice against itself wins one game of each pair; the one
// that looks deeper, or the one that looks ahead at all, is measured on the same dice.
TEST_F(CliTest, AMatchPlaysEachDiceSequenceTwiceWithTheSidesSwapped) {
  // Eight games are four pairs, and one win for each side per pair gives exactly 4 to 4.
  const Result same = Cli("match expert expert --games 8 --seed 2 --expert-plies 1 --json");
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.out.find("\"wins\": [4, 4]"), std::string::npos) << same.out;
  EXPECT_NE(same.out.find("\"a_win_rate\": 0.5000"), std::string::npos) << same.out;
  const Result classic = Cli("match aggressive defensive --games 40 --seed 3 --json");
  ASSERT_EQ(classic.status, 0) << classic.err;
  EXPECT_EQ(classic.out.rfind("{\"a\": \"aggressive\", \"b\": \"defensive\", \"games\": 40,", 0), 0u) << classic.out;
}

TEST_F(CliTest, RefusedFilesAndBadArguments) {
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(Path("junk.sav")) << "not a game";
  for (const char* cmd : {"show", "canmove"}) {
    const Result run = Cli(std::string(cmd) + " " + Path("junk.sav"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error loading game!\n");
  }
  PlaceStones({});
  const std::string file = SaveAs("a.sav");
  // Each with the part of the message that names what is wrong ("" for a missing argument).
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"moves " + file + " 3 0", "bad lane \"3\""},
      {"moves " + file + " x 0", "bad lane \"x\""},
      {"moves " + file + " 0 15", "bad row \"15\""},
      {"fly " + file, "bad command \"fly\""},
      {"apply " + file + " out 1,2:3", "bad step \"1,2:3\""},
      {"canmove", ""},
      {"rate " + file, ""},
      {"rate " + file + " 15", "bad half row \"15\""},
      {"rate " + file + " 7 --seed -1", "bad seed \"-1\""},
      {"simulate --games 0", "bad --games \"0\""},
      {"simulate --jobs 999", "bad --jobs \"999\""},
      {"simulate --personality 3,0", "bad --personality \"3,0\""},
      {"simulate -x", "bad option \"-x\""},
      {"simulate --seed", "bad option \"--seed\": it needs a value"},
      {"match expert", ""},
      {"match expert novice", "bad player \"novice\""},
      {"match expert balanced --games 0", "bad --games \"0\""},
      {"match expert balanced --expert-plies 3", "bad --expert-plies \"3\""},
      {"match expert expert --expert-weights tuned,old", "bad --expert-weights \"tuned,old\""},
  };
  // Searching for "" succeeds at position 0, so for a missing argument only the status and the
  // usage text count. The saved file named in these commands is a good one, which leaves the
  // argument as the reason for the refusal.
  for (const auto& [args, named] : cases) {
    const Result run = Cli(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args;
    EXPECT_NE(run.err.find(named), std::string::npos) << args << " says: " << run.err;
  }
}

// Jobs the system will not start are named, not left to a silent failure.
TEST_F(CliTest, SimulateSaysWhichJobCouldNotStart) {
  // The limit binds only an ordinary user: run as nobody where the tests run as root.
  const std::string as = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
  // A trial run without the limit tells a tool that nobody cannot execute from one that fails for
  // want of threads; only the second is under test.
  if (!as.empty() &&
      std::system(("timeout 10 " + as + WOPPLE_CLI + " simulate --games 1 >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "nobody cannot run the tool from this folder";
  // The limit covers processes and threads alike, so 100 jobs cannot all start under 4. The shell
  // opens the output files before setpriv changes the user, so nobody needs no right to write in
  // the folder. Cli is not used because the prefix must stand before the tool's name.
  const int status = std::system(("timeout 20 " + as + "prlimit --nproc=4 " + WOPPLE_CLI +
                                  " simulate --jobs 100 --games 200 >" + Path("out") + " 2>" + Path("err"))
                                     .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(Read(Path("err")).find("could not start job"), std::string::npos) << Read(Path("err"));
  EXPECT_EQ(Read(Path("out")), "") << "no tallies for games not played";
}

class CliRefusedTest : public CliTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CliRefusedTest, SaysErrorLoadingGame) {
  // Starts from a record that loads and lets the case change it, so the refusal comes from that
  // change. The bytes go to disk directly, not through SaveAs, so the tool meets the record
  // exactly as the case left it.
  GAME_DATA file = PlayableRecord();
  GetParam().apply(file);
  std::ofstream(Path("bad.sav"), std::ios::binary).write(reinterpret_cast<const char*>(&file), sizeof file);
  for (const char* cmd : {"show", "canmove"}) {
    const Result run = Cli(std::string(cmd) + " " + Path("bad.sav"));
    EXPECT_EQ(run.status, 1) << cmd;
    EXPECT_EQ(run.err, "Error loading game!\n") << cmd;
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, CliRefusedTest, ::testing::ValuesIn(RefusedRecords()), CaseName());

class CliAcceptedTest : public CliTest, public ::testing::WithParamInterface<RecordCase> {};

// First shows the record, then gathers "next" and the moves offered from it, and plays each as a
// single step from the same good.sav. The steps are alternatives, not a sequence.
TEST_P(CliAcceptedTest, ShowsTheGame) {
  GAME_DATA file = PlayableRecord();
  GetParam().apply(file);
  std::ofstream(Path("good.sav"), std::ios::binary).write(reinterpret_cast<const char*>(&file), sizeof file);
  const Result run = Cli("show " + Path("good.sav"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("turn " + std::to_string(file.turn) + "\n"), std::string::npos) << run.out;

  // Every step the tool takes from here writes a game it loads again; a won game takes none.
  std::vector<std::string> steps = {"next"};
  save = file;
  const int16_t p = save.player;
  for (int16_t col = 0; col < kLanes; ++col) {
    for (int16_t row = 0; row < kRows; ++row) {
      // With a stone in hand only the square it came from can start a step. Otherwise the goal
      // row, squares without the player's stones and the home row beyond lane 0 are skipped; home
      // is one place whatever the lane, so its moves are listed once.
      if (Carrying(save)
              ? (save.HoldX != col || save.HoldY != row)
              : (row == GoalRow(p) || (row == HomeRow(p) && col > 0) || StonesOnSquare(save, col, row, p) == 0)) {
        continue;
      }
      // Taking a stone changes the game, so each square gets a fresh copy. If a stone is already
      // in hand, the move list stored in the record is used as it is.
      MATCH probe;
      probe.save = file;
      if (!Carrying(probe.save)) TakeStone(probe, col, row, p);
      for (int i = 0; i < probe.save.moveCount; ++i) {
        const MOVES& m = probe.save.Moves[i];
        steps.push_back(std::to_string(col) + "," + std::to_string(row) + ":" + std::to_string(m.col) + "," +
                        std::to_string(m.row));
      }
    }
  }
  const bool won = Winner(file) >= 0;
  for (const std::string& step : steps) {
    // Without this, a file left by the previous step could pass for the output of this one.
    std::filesystem::remove(Path("next.sav"));
    const Result played = Cli("apply " + Path("good.sav") + " " + Path("next.sav") + " " + step);
    if (won) {
      EXPECT_EQ(played.status, 2) << step << ": a won game is over";
      EXPECT_EQ(played.err, "illegal " + step + "\n");
      EXPECT_FALSE(std::filesystem::exists(Path("next.sav")));
      continue;
    }
    ASSERT_EQ(played.status, 0) << step << ": " << played.err;
    EXPECT_EQ(Cli("show " + Path("next.sav")).status, 0) << step << " wrote a game that does not load";
  }
}

INSTANTIATE_TEST_SUITE_P(Playable, CliAcceptedTest, ::testing::ValuesIn(AcceptedRecords()), CaseName());

TEST_F(CliTest, ANamedPipeIsRefusedAtOnce) {
  // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
  // here, so the tool must turn it down before such an open.
  ASSERT_EQ(::mkfifo(Path("p.sav").c_str(), 0600), 0);
  const Result run = Cli("show " + Path("p.sav"));
  EXPECT_EQ(run.status, 1) << "124: the tool waited on the pipe";
  EXPECT_EQ(run.err, "Error loading game!\n");
  PlaceStones({}, 3, 4);
  const Result out = Cli("apply " + SaveAs("a.sav") + " " + Path("p.sav") + " next");
  EXPECT_EQ(out.status, 1) << "a pipe is not replaced by a saved game";
  EXPECT_EQ(out.err, "Error saving game!\n");
}

// A game saved with a stone in hand: passing the turn puts the stone back first, and the
// game written is one the tool loads again.
TEST_F(CliTest, NextWithAStoneInHandPutsItBackFirst) {
  // Called for its effect on the fixture's game, which SaveAs then writes; the returned copy is
  // not needed. The stone in hand belongs on lane 1, row 5, where the check below finds it.
  PlayableRecord();
  const std::string in = SaveAs("held.sav");
  const Result run = Cli("apply " + in + " " + Path("out.sav") + " next");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Cli("show " + Path("out.sav")).status, 0);
  ASSERT_EQ(ReadSaveGameFile(game, Path("out.sav").c_str()), 1);
  EXPECT_EQ(StonesOnSquare(game, 1, 5, 0), 1);
  EXPECT_EQ(save.HoldX, -1);
  EXPECT_EQ(save.player, 1);
}

}  // namespace

namespace {

// The lines of simulate's output but its speed, which no two runs share.
std::string WithoutSpeed(const std::string& out) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) {
    // The text form has the speed on a line of its own, which is dropped whole. In JSON it sits
    // inside a longer line, so only the stretch up to the "errors" field is cut and that field
    // stays in the comparison.
    if (line.rfind("games_per_second", 0) == 0) continue;
    const size_t speed = line.find(", \"games_per_second\"");
    if (speed != std::string::npos) line.erase(speed, line.find(", \"errors\"") - speed);
    kept += line + "\n";
  }
  return kept;
}

}  // namespace

// --code adds the code of the one game played and changes nothing else; replay prints that
// game's record and writes the position it ended in.
TEST_F(CliTest, SimulatePrintsTheCodeThatReplayPlaysBack) {
  for (const char* seed : {"3", "19"}) {
    for (const char* json : {"", " --json"}) {
      const std::string args = std::string("simulate --games 1 --seed ") + seed + json;
      const Result plain = Cli(args);
      const Result coded = Cli(args + " --code");
      ASSERT_EQ(plain.status, 0);
      ASSERT_EQ(coded.status, 0);
      const size_t at = coded.out.rfind("code ");
      ASSERT_NE(at, std::string::npos) << coded.out;
      EXPECT_EQ(WithoutSpeed(coded.out.substr(0, at)), WithoutSpeed(plain.out)) << args;
      // Skips the five characters of "code " and leaves off the final newline, hence 6 in all: for
      // "code AB\n" the length is 8 - 0 - 6 = 2.
      const std::string code = coded.out.substr(at + 5, coded.out.size() - at - 6);

      const Result replay = Cli("replay " + code + " --save " + Path("end.sav"));
      ASSERT_EQ(replay.status, 0) << replay.err;
      EXPECT_NE(replay.out.find("[Code \"" + code + "\"]"), std::string::npos);
      // The winner the simulation counted is the one the replay ends with.
      const bool firstWon = plain.out.find(json[0] ? "\"wins\": [1, 0]" : "wins 1 0") != std::string::npos;
      EXPECT_NE(replay.out.find(std::string("[Result \"Player #") + (firstWon ? "1" : "2") + " won 12 to "),
                std::string::npos)
          << replay.out.substr(0, 300);
      GAME_DATA end{};
      ASSERT_EQ(ReadSaveGameFile(end, Path("end.sav").c_str()), 1);
      // Winner counts sides from 0 while the printed result counts players from 1, so side 0 is
      // Player #1.
      EXPECT_EQ(Winner(end), firstWon ? 0 : 1);
    }
  }
}

TEST_F(CliTest, ReplayRefusesABadCodeAndWritesNothing) {
  const Result coded = Cli("simulate --games 1 --seed 5 --code");
  const size_t at = coded.out.rfind("code ");
  ASSERT_NE(at, std::string::npos);
  const std::string code = coded.out.substr(at + 5, coded.out.size() - at - 6);
  std::string changed = code;
  // Picks a letter that surely differs from the one there, so the code keeps its length and has
  // exactly one wrong character.
  changed[10] = changed[10] == 'A' ? 'B' : 'A';
  const struct {
    std::string code;
    const char* message;
  } cases[] = {{code.substr(0, code.size() / 2), "cut short"}, {changed, "damaged"}, {"no*good", "damaged"}};
  for (const auto& c : cases) {
    const Result r = Cli("replay " + c.code + " --save " + Path("bad.sav"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("bad.sav")));
  }
  // A code describes one game, so asking for it with two is a command-line error, status 2, and
  // not a failure to replay.
  const Result many = Cli("simulate --games 2 --code");
  EXPECT_EQ(many.status, 2);
  EXPECT_NE(many.err.find("--games 1"), std::string::npos);
}
