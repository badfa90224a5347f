// The Expert's searches for the window, off the window's thread: its move for a side it
// plays, and a hint for a person. Each works on a copy of the match and draws nothing from
// the program's one generator; the window picks the result up from a timer step. Where
// the program has no threads (the page) the work is done in slices, one per look.
#pragma once

#include <cstdint>
#include <memory>

#include "ai/ai.h"
#include "ai/expert.h"
#include "game/match.h"

enum class EXPERT_TASK { kMove, kHint };

struct EXPERT_RESULT {
  bool hasMove = false;
  AI_MOVE move{};
  EXPERT_HINT hint;  // for kHint
};

struct ExpertWork;

class ExpertJob {
 public:
  ExpertJob() = default;
  ~ExpertJob() { Drop(); }
  ExpertJob(const ExpertJob&) = delete;
  ExpertJob& operator=(const ExpertJob&) = delete;

  // Starts the task on a copy of m, dropping the one under way. A hint plays `hintGames`
  // games of `hintTurns` turns on dice from `seed`, as ExpertHint does.
  void Start(const MATCH& m, EXPERT_TASK task, int hintGames = 0, int hintTurns = 0, uint32_t seed = 0);
  // True once the result is in. Without threads each call does a slice of the work.
  bool Ready();
  // The result, once Ready.
  const EXPERT_RESULT& Result() const;
  // True from Start until Drop.
  bool Started() const { return work_ != nullptr; }
  // The result is no longer wanted: its thread stops at its next look and goes.
  void Drop();

 private:
  std::shared_ptr<ExpertWork> work_;
};

// Waits until every search started is over, dropped ones included (a test waits for the
// search it asked for; the program's end waits for what is left).
void WaitForExpertJobs();
// Searches started while held wait to begin until released (a test shows the window at
// work while a search is under way); releasing lets them all go.
void HoldExpertJobs(bool hold);
