// wopple-cli: the engine without a window. Output is plain ASCII for scripts.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai.h"
#include "cli/match.h"
#include "cli/online.h"
#include "cli/simulate.h"
#include "game/board.h"
#include "game/code.h"
#include "game/moves.h"
#include "game/recordtext.h"
#include "game/savefile.h"
#include "game/turns.h"
#include "game/undo.h"

namespace {

// The exit status for a command line that cannot be used. A game file that cannot be read or
// written gives 1 instead, and CmdApply also answers an illegal step with 2.
constexpr int kUsage = 2;

// The one game a command works on.
MATCH game;
// A reference into game, not a copy, so whatever a load or a move changes in game is seen here at
// once.
GAME_DATA& save = game.save;

// Hands back the exit status as well as printing, so that a command can end with "return Usage()".
int Usage() {
  std::fputs(
      "usage: wopple-cli moves FILE COL ROW\n"
      "       wopple-cli canmove FILE\n"
      "       wopple-cli apply FILE OUT STEP...   (STEP is SCOL,SROW:DCOL,DROW, undo or next)\n"
      "       wopple-cli show FILE\n"
      "       wopple-cli rate FILE HALFROW [--seed N]\n"
      "       wopple-cli simulate [--games N] [--seed S] [--jobs J] [--personality P0,P1] [--json] [--code]\n"
      "       wopple-cli online (--host | --join CODE) [--personality P] [--server DOMAIN[:PORT]] ...\n"
      "       wopple-cli verify RECORD\n"
      "       wopple-cli replay CODE [--save FILE]\n"
      "       wopple-cli match A B [--games N] [--seed S] [--jobs J] [--json]\n"
      "                  [--expert-plies 1|2] [--expert-keep K] [--expert-weights tuned|start]\n"
      "                  (one value for both Experts, or A's,B's)\n"
      "                  (A and B: aggressive, defensive, balanced or expert)\n",
      stderr);
  return kUsage;
}

// Names what is wrong before the usage: the argument, the value given and what it may be.
int BadArgument(const char* what, std::string_view value, const char* expected) {
  // A string_view need not end in a null character, so its length goes along as the precision of
  // %.*s.
  std::fprintf(stderr, "wopple-cli: bad %s \"%.*s\": %s\n", what, static_cast<int>(value.size()), value.data(),
               expected);
  return Usage();
}

// Takes the whole text or nothing: "7x" stops from_chars before the end, an empty text or a
// leading plus or space gives an error code, and a number outside lo to hi is refused. out is
// written only on success. lo and hi must themselves fit in int16_t, or the cast below could
// change the value.
bool ParseInt(std::string_view text, int lo, int hi, int16_t& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = static_cast<int16_t>(v);
  return true;
}

// Reads into the one shared game. Callers check their arguments first, so a bad argument is
// reported before the file is opened.
bool Load(const char* file) {
  if (ReadSaveGameFile(game, file) == 1) return true;
  std::fputs("Error loading game!\n", stderr);
  return false;
}

// One parsed STEP of the apply command. For kUndo and kNext the four coordinates stay 0 and are
// not read.
struct Step {
  enum Kind { kMove, kUndo, kNext } kind = kMove;
  int16_t scol = 0, srow = 0, dcol = 0, drow = 0;
};

// "1,7" becomes lane 1, row 7. The split is at the first comma, so "1,7,2" leaves "7,2" as the row
// text, which ParseInt refuses. col may already be set when the row fails.
bool ParseSquare(std::string_view text, int16_t& col, int16_t& row) {
  const size_t comma = text.find(',');
  return comma != std::string_view::npos && ParseInt(text.substr(0, comma), 0, 2, col) &&
         ParseInt(text.substr(comma + 1), 0, 14, row);
}

bool ParseStep(std::string_view text, Step& step) {
  if (text == "undo" || text == "next") {
    step.kind = text == "undo" ? Step::kUndo : Step::kNext;
    return true;
  }
  // "0,3:0,5" splits into the source "0,3" and the destination "0,5". A second colon stays in the
  // destination text and makes its row fail to parse.
  const size_t colon = text.find(':');
  return colon != std::string_view::npos && ParseSquare(text.substr(0, colon), step.scol, step.srow) &&
         ParseSquare(text.substr(colon + 1), step.dcol, step.drow);
}

// Lifts the side to move's stone as the mouse does and puts it down. False when the
// source holds no stone of the side or the destination is not offered.
bool PlayStep(const Step& s, int16_t& result) {
  const int16_t p = save.player;
  // On the home row the lane given does not matter: the stone in hand is recorded under lane 0,
  // the same lane from which CmdShow reads the home counts. Without this, a step naming home lane
  // 2 would not match a saved HoldX of 0.
  const int16_t col = s.srow == HomeRow(p) ? 0 : s.scol;
  if (save.HoldX != -1) {
    // A game saved with a stone in hand continues with that stone.
    if (save.HoldX != col || save.HoldY != s.srow) return false;
  } else {
    // A stone on the goal row cannot be lifted again, and the square must hold at least one stone
    // of this side before TakeStone removes one.
    if (s.srow == GoalRow(p) || StonesOnSquare(game, s.scol, s.srow, p) == 0) return false;
    save.HoldX = col;
    save.HoldY = s.srow;
    TakeStone(game, s.scol, s.srow, p);
  }
  // On a refusal here the stone stays lifted and HoldX and HoldY stay set. The caller must not go
  // on with this game or save it; CmdApply returns at once without writing.
  if (MoveValid(game, s.dcol, s.drow) != CUR_MOVE) return false;
  result = DropStone(game, s.dcol, s.drow, 1);
  return true;
}

// The arguments come lane first, but each line printed is row, lane, die. The moves are for the
// side to move, and no moves means no output with status 0.
int CmdMoves(const char* file, std::string_view colText, std::string_view rowText) {
  int16_t col, row;
  if (!ParseInt(colText, 0, 2, col)) return BadArgument("lane", colText, "a whole number from 0 to 2");
  if (!ParseInt(rowText, 0, 14, row)) return BadArgument("row", rowText, "a whole number from 0 to 14");
  if (!Load(file)) return 1;
  MakeMoves(game, col, row, save.player);
  for (int i = 0; i < save.moveCount; ++i) {
    std::printf("%d %d %d\n", save.Moves[i].row, save.Moves[i].col, save.Moves[i].die);
  }
  return 0;
}

// The answer is the number printed; the exit status is 0 for either answer and tells only that the
// file was read.
int CmdCanMove(const char* file) {
  if (!Load(file)) return 1;
  std::printf("%d\n", CanMove(game, save.player));
  return 0;
}

// Works in two passes: every step is parsed before the file is loaded, so a misspelt last step is
// reported before any step is played. OUT is written only when all steps were accepted.
int CmdApply(const char* file, const char* out, const std::vector<std::string_view>& texts) {
  std::vector<Step> steps(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!ParseStep(texts[i], steps[i])) {
      return BadArgument("step", texts[i], "SCOL,SROW:DCOL,DROW with lanes 0 to 2 and rows 0 to 14, undo or next");
    }
  }
  if (!Load(file)) return 1;
  // Results are gathered here and printed at the end or just before an illegal step is reported,
  // so standard output shows the steps that were played even when the command fails.
  std::string printed;
  for (size_t i = 0; i < steps.size(); ++i) {
    // A won game is over: only taking moves back goes on from it.
    if (Winner(save) >= 0 && steps[i].kind != Step::kUndo) {
      std::fputs(printed.c_str(), stdout);
      std::fprintf(stderr, "illegal %.*s\n", static_cast<int>(texts[i].size()), texts[i].data());
      // Leaves before WriteSaveGameFile, so OUT stays as it was although earlier steps have
      // changed the game in memory.
      return 2;
    }
    if (steps[i].kind == Step::kUndo) {
      PopMove(game);
      printed += "undo\n";
      continue;
    }
    if (steps[i].kind == Step::kNext) {
      NextTurn(game);
      printed += "next\n";
      continue;
    }
    int16_t result = 0;
    if (!PlayStep(steps[i], result)) {
      std::fputs(printed.c_str(), stdout);
      std::fprintf(stderr, "illegal %.*s\n", static_cast<int>(texts[i].size()), texts[i].data());
      return 2;
    }
    printed += "put " + std::to_string(result) + "\n";
  }
  // Printed before the save is tried: a failed write still shows the steps, and only the exit
  // status and the standard error tell of the failure.
  std::fputs(printed.c_str(), stdout);
  if (WriteSaveGameFile(save, out) != 1) {
    std::fputs("Error saving game!\n", stderr);
    return 1;
  }
  return 0;
}

// The names and header are fixed-size fields; strnlen stops at the field's end if the text fills
// it with no null character.
void PrintText(const char* label, const char* text, size_t size) {
  std::printf("%s %.*s\n", label, static_cast<int>(strnlen(text, size)), text);
}

int CmdShow(const char* file) {
  if (!Load(file)) return 1;
  const GAME_DATA& g = save;
  PrintText("header", g.header, sizeof g.header);
  std::printf("tournament %d\nturn %d\nplayer %d\n", g.tournament, g.turn, g.player);
  std::printf("ptype %d %d\nscore %d %d\ngames %d %d\n", g.ptype[0], g.ptype[1], g.score[0], g.score[1], g.games[0],
              g.games[1]);
  PrintText("name0", g.names[0], sizeof g.names[0]);
  PrintText("name1", g.names[1], sizeof g.names[1]);
  std::printf("hold %d %d\nlast %d %d\n", g.HoldX, g.HoldY, g.LastX, g.LastY);
  std::printf("personality %d %d\ndice %d %d\nmoveCount %d\n", g.personality[0], g.personality[1], g.Dice[0], g.Dice[1],
              g.moveCount);
  for (int i = 0; i < g.moveCount; ++i) {
    std::printf("move %d %d %d %d\n", i, g.Moves[i].row, g.Moves[i].col, g.Moves[i].die);
  }
  // Home stones are kept in lane 0 only: side 0's at row 0 and side 1's at row 14. The lanes below
  // therefore print just rows 1 to 13.
  std::printf("home %d %d\n", g.squares[0][0].stones[0], g.squares[0][14].stones[1]);
  for (int c = 0; c < kLanes; ++c) {
    std::printf("lane %d", c);
    for (int r = 1; r <= 13; ++r) {
      const SQUARE_DATA& sq = g.squares[c][r];
      // A square prints one letter per stone: two stones of side 0 give "aa", three of side 1 give
      // "bbb", an empty square a dot. The temporary strings live until printf returns, so their
      // c_str() pointers hold for the call.
      std::printf(" %s", sq.stones[0]   ? std::string(sq.stones[0], 'a').c_str()
                         : sq.stones[1] ? std::string(sq.stones[1], 'b').c_str()
                                        : ".");
    }
    std::printf("\n");
  }
  return 0;
}

// Covers all 32 bits, which ParseInt cannot return through its int16_t. Being unsigned, from_chars
// refuses a minus sign, and 4294967296 fails as out of range.
bool ParseSeed(std::string_view text, uint32_t& seed) {
  uint32_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return false;
  seed = v;
  return true;
}

// Accepts FILE HALFROW, or the same followed by --seed N, hence 2 or 4 arguments. Without --seed
// the generator is not seeded here.
int CmdRate(const std::vector<std::string_view>& args) {
  int16_t half = 0;
  uint32_t seed = 0;
  if (args.size() != 2 && args.size() != 4) return Usage();
  if (!ParseInt(args[1], 0, 14, half)) return BadArgument("half row", args[1], "a whole number from 0 to 14");
  if (args.size() == 4) {
    if (args[2] != "--seed") return BadArgument("option", args[2], "only --seed follows the half row");
    if (!ParseSeed(args[3], seed)) return BadArgument("seed", args[3], "a whole number from 0 to 4294967295");
    // Must come before ComputerPersonality and ChooseComputerMove, so that any random draws they
    // make follow the given seed.
    SeedRandom(seed);
  }
  if (!Load(std::string(args[0]).c_str())) return 1;
  const PERSONALITIES personality = ComputerPersonality(game);
  AI_CONTEXT context;
  context.halfRow = half;
  const int choice = ChooseComputerMove(game, context, personality);
  std::printf("personality %d\n", personality);
  // The three entries of aiMove are printed whatever the choice was; a negative choice shows as
  // "choice none" after them. Rows come before lanes here as well.
  for (int i = 0; i < 3; ++i) {
    const AI_MOVE& m = context.aiMove[i];
    std::printf("candidate %d %d %d %d %d %d %d\n", i, m.value, m.srow, m.scol, m.drow, m.dcol, m.die);
  }
  if (choice < 0) std::printf("choice none\n");
  else std::printf("choice %d\n", choice);
  return 0;
}

int CmdSimulate(const std::vector<std::string_view>& args) {
  SimulateOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--json" || a == "--code") {
      (a == "--json" ? o.json : o.code) = true;
      continue;
    }
    const bool takesValue = a == "--games" || a == "--jobs" || a == "--seed" || a == "--personality";
    // Any other word ends here, so the final else of the chain below can only be --personality.
    if (!takesValue) return BadArgument("option", a, "--games, --seed, --jobs, --personality, --json or --code");
    if (i + 1 >= args.size()) return BadArgument("option", a, "it needs a value after it");
    // The index moves on past the value, so the loop does not take it for an option. A repeated
    // option overwrites the earlier value.
    const std::string_view value = args[++i];
    int16_t v = 0;
    if (a == "--games") {
      // 32767 is the most that ParseInt's int16_t result can hold; raising the limit needs a wider
      // parser, such as ParseCount.
      if (!ParseInt(value, 1, 32767, v)) return BadArgument("--games", value, "a whole number from 1 to 32767");
      o.games = v;
    } else if (a == "--jobs") {
      if (!ParseInt(value, 1, 256, v)) return BadArgument("--jobs", value, "a whole number from 1 to 256");
      o.jobs = v;
    } else if (a == "--seed") {
      if (!ParseSeed(value, o.seed)) return BadArgument("--seed", value, "a whole number from 0 to 4294967295");
    } else {
      int16_t first = 0, second = 0;
      // Exactly three characters, as in "0,2". The size is tested first, so value[1] and the two
      // substrings are within the text.
      if (value.size() != 3 || value[1] != ',' || !ParseInt(value.substr(0, 1), 0, 2, first) ||
          !ParseInt(value.substr(2), 0, 2, second)) {
        return BadArgument("--personality", value, "two personalities 0 to 2 with a comma between, as 0,2");
      }
      o.personality[0] = first;
      o.personality[1] = second;
    }
  }
  // Tested after the loop, when both options are known, so --code may stand before or after
  // --games.
  if (o.code && o.games != 1) return BadArgument("option", "--code", "it prints one game's code: give --games 1");
  return Simulate(o);
}

// Prints the record of the game a code holds; --save writes its last position.
int CmdReplay(const std::vector<std::string_view>& args) {
  // Either CODE alone or CODE --save FILE; the option is not accepted ahead of the code.
  if (args.size() != 1 && !(args.size() == 3 && args[1] == "--save")) return Usage();
  DECODED_GAME decoded;
  std::string error;
  if (!DecodeGameCode(args[0], decoded, error)) {
    std::fprintf(stderr, "wopple-cli replay: %s\n", error.c_str());
    return 1;
  }
  RECORD_TAGS tags;
  tags.code = std::string(args[0]);
  // The record goes out before the save is tried, so a failed write still leaves it on standard
  // output, with status 1.
  std::fputs(GameRecordText(decoded.start, decoded.plays, tags).c_str(), stdout);
  if (args.size() == 3 && WriteSaveGameFile(decoded.end.save, std::string(args[2]).c_str()) != 1) {
    std::fputs("Error saving game!\n", stderr);
    return 1;
  }
  return 0;
}

// Like ParseInt but with a long result, which match needs for up to 10000000 games.
bool ParseCount(std::string_view text, long lo, long hi, long& out) {
  long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

int CmdMatch(const std::vector<std::string_view>& args) {
  MatchOptions o;
  if (args.size() < 2) return Usage();
  for (int i = 0; i < 2; ++i) {
    // The number is an index into the names in cli/match.cpp, negative for an unknown name. It
    // picks the player's way of choosing moves in PlayMatch.
    o.player[i] = MatchPlayer(args[static_cast<size_t>(i)]);
    if (o.player[i] < 0)
      return BadArgument("player", args[static_cast<size_t>(i)], "aggressive, defensive, balanced or expert");
  }
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--json") {
      o.json = true;
      continue;
    }
    const bool takesValue = a == "--games" || a == "--jobs" || a == "--seed" || a == "--expert-plies" ||
                            a == "--expert-keep" || a == "--expert-weights";
    if (!takesValue) {
      return BadArgument("option", a,
                         "--games, --seed, --jobs, --json, --expert-plies, --expert-keep or --expert-weights");
    }
    if (i + 1 >= args.size()) return BadArgument("option", a, "it needs a value after it");
    const std::string_view value = args[++i];
    long v = 0;
    if (a == "--games") {
      if (!ParseCount(value, 1, 10000000, v)) return BadArgument("--games", value, "a whole number from 1 to 10000000");
      o.games = v;
    } else if (a == "--jobs") {
      if (!ParseCount(value, 1, 256, v)) return BadArgument("--jobs", value, "a whole number from 1 to 256");
      o.jobs = static_cast<int>(v);
    } else if (a == "--seed") {
      if (!ParseSeed(value, o.seed)) return BadArgument("--seed", value, "a whole number from 0 to 4294967295");
    } else {
      // One value for both Experts, or A's and B's with a comma between.
      const size_t comma = value.find(',');
      // Without a comma, substr(0, npos) is the whole value, so "2" gives both Experts 2, while
      // "1,2" gives A 1 and B 2. In "1,2,3" the second part is "2,3", which the checks below
      // refuse.
      const std::string_view each[2] = {value.substr(0, comma),
                                        comma == std::string_view::npos ? value : value.substr(comma + 1)};
      for (int who = 0; who < 2; ++who) {
        if (a == "--expert-plies") {
          // Messages quote the whole value rather than the failing half, so the user sees what was
          // typed.
          if (!ParseCount(each[who], 1, 2, v)) return BadArgument("--expert-plies", value, "1 or 2, or A's,B's");
          o.expertPlies[who] = static_cast<int>(v);
        } else if (a == "--expert-keep") {
          if (!ParseCount(each[who], 1, 1000, v)) {
            return BadArgument("--expert-keep", value, "a whole number from 1 to 1000, or A's,B's");
          }
          o.expertKeep[who] = static_cast<int>(v);
        } else {
          if (each[who] != "tuned" && each[who] != "start") {
            return BadArgument("--expert-weights", value, "tuned or start, or A's,B's");
          }
          o.expertStart[who] = each[who] == "start";
        }
      }
    }
  }
  return PlayMatch(o);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view cmd = argv[1];
  // The check on argc above keeps argv + 2 within the range; with no further arguments the list is
  // empty. The views point into argv, which lasts for the whole run.
  const std::vector<std::string_view> rest(argv + 2, argv + argc);
  if (cmd == "simulate") return CmdSimulate(rest);
  if (cmd == "rate") return CmdRate(rest);
  if (cmd == "online") return CmdOnline(rest);
  if (cmd == "verify") return CmdVerify(rest);
  if (cmd == "replay") return CmdReplay(rest);
  if (cmd == "match") return CmdMatch(rest);
  // With no further argument, an unknown word is reported as a bad command, while a known file
  // command falls through to the usage below.
  if (argc < 3 && cmd != "moves" && cmd != "canmove" && cmd != "show" && cmd != "apply") {
    return BadArgument("command", cmd, "moves, canmove, apply, show, rate, simulate, online, verify, replay or match");
  }
  if (argc < 3) return Usage();
  if (cmd == "moves" && argc == 5) return CmdMoves(argv[2], argv[3], argv[4]);
  if (cmd == "canmove" && argc == 3) return CmdCanMove(argv[2]);
  if (cmd == "show" && argc == 3) return CmdShow(argv[2]);
  // FILE and OUT alone are enough: with argc 4 the step list is empty, and the game is loaded and
  // written back out.
  if (cmd == "apply" && argc >= 4) return CmdApply(argv[2], argv[3], {argv + 4, argv + argc});
  // Reached with arguments present: an unknown command is named, and a known one with the wrong
  // number of arguments gets the plain usage.
  if (cmd != "moves" && cmd != "canmove" && cmd != "show" && cmd != "apply") {
    return BadArgument("command", cmd, "moves, canmove, apply, show, rate, simulate, online, verify, replay or match");
  }
  return Usage();
}
