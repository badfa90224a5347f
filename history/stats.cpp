/*
 * Turns kept games into per-player totals and then into text. HistoryStatistics decodes each
 * game's code and replays it once per side to count that side's rolls, while wins and lengths come
 * from the stored fields. Rows are keyed by the text from Who, so sides with the same text share
 * one row.
 */
#include "history/stats.h"

#include <algorithm>
#include <cstdio>

#include "base/i18n.h"
#include "game/code.h"
#include "game/recordtext.h"

namespace {

// The computer's sides by their personality, each a whole text of the player's language.
const char* ComputerWho(int type, int personality) {
  const bool cyborg = type == PTYPE_CYBORG;
  switch (personality) {
    case AI_AGGRESSIVE: return cyborg ? TR("Cyborg (aggressive)") : TR("Computer (aggressive)");
    case AI_DEFENSIVE: return cyborg ? TR("Cyborg (defensive)") : TR("Computer (defensive)");
    case AI_BALANCED: return cyborg ? TR("Cyborg (balanced)") : TR("Computer (balanced)");
    case AI_EXPERT: return cyborg ? TR("Cyborg (Expert)") : TR("Computer (Expert)");
    default: return cyborg ? TR("Cyborg") : TR("Computer");
  }
}

std::string Who(const HISTORY_SIDE& side) {
  if (side.type == PTYPE_HUMAN) return side.name;
  return ComputerWho(side.type, side.personality);
}

// The reference is good only until the next call, which may grow the vector and move its rows.
PLAYER_STATS& Row(std::vector<PLAYER_STATS>& rows, const std::string& who) {
  for (PLAYER_STATS& r : rows) {
    if (r.who == who) return r;
  }
  rows.push_back(PLAYER_STATS{});
  rows.back().who = who;
  return rows.back();
}

}  // namespace

std::vector<PLAYER_STATS> HistoryStatistics(const std::vector<HISTORY_GAME>& games) {
  std::vector<PLAYER_STATS> rows;
  for (const HISTORY_GAME& g : games) {
    DECODED_GAME decoded;
    std::string error;
    const bool readable = DecodeGameCode(g.code, decoded, error);
    for (int p = 0; p < 2; ++p) {
      PLAYER_STATS& r = Row(rows, Who(g.sides[p]));
      // When both sides have the same text, such as two balanced computers, one finished game adds
      // 2 games and 1 win to their shared row.
      ++r.games;
      if (g.winner >= 0) {
        ++r.finished;
        r.turns += g.turns;
      }
      if (g.winner == p) {
        ++r.wins;
        r.bestScore = std::max(r.bestScore, g.score);
      }
      if (!readable) continue;
      // A fresh copy for each side, as replaying changes the match.
      MATCH m = decoded.start;
      for (const PLAY& play : decoded.plays) {
        // The test comes before ReplayPlay, since replaying a play can change whose turn it is.
        if (play.kind == PLAY_ROLL && m.save.player == p) {
          ++r.rolls;
          r.doubles += play.a == play.b ? 1 : 0;
          r.pips += play.a + play.b;
        }
        ReplayPlay(m, play);
      }
    }
  }
  // Stable, so players with equal games keep the order they first appeared in.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PLAYER_STATS& a, const PLAYER_STATS& b) { return a.games > b.games; });
  return rows;
}

std::string StatisticsText(const std::vector<PLAYER_STATS>& rows) {
  if (rows.empty()) return TR("No games have been kept yet.");
  std::string text;
  char line[400];
  for (const PLAYER_STATS& r : rows) {
    // 1 win in 3 games shows as 33%; the check keeps a row without games from dividing by zero.
    const double rate = r.games > 0 ? 100.0 * static_cast<double>(r.wins) / static_cast<double>(r.games) : 0.0;
    std::snprintf(line, sizeof line, TR("%s: %ld games, %ld won (%.0f%% of %ld)"), r.who.c_str(), r.games, r.wins, rate,
                  r.games);
    text += line;
    if (r.finished > 0) {
      std::snprintf(line, sizeof line, TR(", %.0f turns a game"),
                    static_cast<double>(r.turns) / static_cast<double>(r.finished));
      text += line;
    }
    if (r.wins > 0) {
      std::snprintf(line, sizeof line, TR(", best score %ld"), r.bestScore);
      text += line;
    }
    // 5 doubles and 280 pips in 40 rolls read as 12.5% and 7.00; a row without counted rolls gets
    // no dice line.
    if (r.rolls > 0) {
      const double n = static_cast<double>(r.rolls);
      std::snprintf(line, sizeof line,
                    TR("\n  dice: %ld doubles in %ld rolls (%.1f%%; fair dice 16.7%%, fewer kept under the doubles "
                       "rule), %.2f pips a roll (fair 7)"),
                    r.doubles, r.rolls, 100.0 * static_cast<double>(r.doubles) / n, static_cast<double>(r.pips) / n);
      text += line;
    }
    text += "\n";
  }
  return text;
}
