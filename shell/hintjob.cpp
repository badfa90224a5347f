#include "shell/hintjob.h"

#include <atomic>
#include <utility>

#include "base/random.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define WOPPLE_SLICED_SEARCH 1
#include <emscripten.h>

#include <string>
#include <vector>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#endif

struct ExpertWork {
  MATCH match{};
  EXPERT_TASK task = EXPERT_TASK::kMove;
  int games = 0, turns = 0;
  uint32_t seed = 0;
  bool begun = false;
  EXPERT_HINT_RUN run;
  EXPERT_RESULT result;
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
};

namespace {

// Games played on between two looks: a slice of a few milliseconds.
constexpr int kSliceGames = 4;

#ifdef WOPPLE_SLICED_SEARCH
// The wall time of each of the Expert's moves searched in the page, for the measurement
// in tests/web (wopple_expert_ms).
std::vector<double> moveMs;
#endif

// One slice of the work; true when the result is complete.
bool Step(ExpertWork& w) {
  if (w.task == EXPERT_TASK::kMove) {
#ifdef WOPPLE_SLICED_SEARCH
    const double start = emscripten_get_now();
#endif
    EXPERT_CHOICE choice;
    w.result.hasMove = ExpertChooseMove(w.match, EXPERT_SEARCH{}, choice);
    if (w.result.hasMove) w.result.move = choice.move;
#ifdef WOPPLE_SLICED_SEARCH
    if (moveMs.size() < 1000000) moveMs.push_back(emscripten_get_now() - start);
#endif
    return true;
  }
  if (!w.begun) {
    w.begun = true;
    StartExpertHint(w.match, w.games, w.turns, w.seed, w.run);
    if (!w.run.over) return false;
  } else if (!ContinueExpertHint(w.run, kSliceGames)) {
    return false;
  }
  w.result.hint = w.run.out;
  w.result.hasMove = w.run.out.hasMove;
  w.result.move = w.run.out.move;
  return true;
}

#ifndef WOPPLE_SLICED_SEARCH
std::mutex holdMutex;
std::condition_variable holdChanged;
bool held = false;

std::mutex threadsMutex;
std::vector<std::pair<std::thread, std::shared_ptr<ExpertWork>>> threads;

// Joins the threads whose work is over; a dropped search stops at its next slice.
void Reap() {
  std::lock_guard lock(threadsMutex);
  for (auto it = threads.begin(); it != threads.end();) {
    if (it->second->done.load(std::memory_order_acquire)) {
      it->first.join();
      it = threads.erase(it);
    } else {
      ++it;
    }
  }
}

// A search still under way when the process ends is stopped and waited for.
struct StopAtExit {
  StopAtExit() = default;
  StopAtExit(const StopAtExit&) = delete;
  StopAtExit& operator=(const StopAtExit&) = delete;
  ~StopAtExit() {
    {
      std::lock_guard lock(threadsMutex);
      for (auto& entry : threads) entry.second->stop.store(true);
    }
    HoldExpertJobs(false);
    WaitForExpertJobs();
  }
} stopAtExit;

void Run(const std::shared_ptr<ExpertWork>& w) {
  // Nothing here may move the window's sequence of draws.
  UseOwnRandom();
  {
    std::unique_lock lock(holdMutex);
    holdChanged.wait(lock, [&w] { return !held || w->stop.load(); });
  }
  while (!w->stop.load(std::memory_order_relaxed) && !Step(*w)) {}
  w->done.store(true, std::memory_order_release);
}
#endif

}  // namespace

void ExpertJob::Start(const MATCH& m, EXPERT_TASK task, int hintGames, int hintTurns, uint32_t seed) {
  Drop();
  work_ = std::make_shared<ExpertWork>();
  work_->match = m;
  work_->task = task;
  work_->games = hintGames;
  work_->turns = hintTurns;
  work_->seed = seed;
#ifndef WOPPLE_SLICED_SEARCH
  Reap();
  std::lock_guard lock(threadsMutex);
  threads.emplace_back(std::thread(Run, work_), work_);
#endif
}

bool ExpertJob::Ready() {
  if (work_ == nullptr) return false;
#ifdef WOPPLE_SLICED_SEARCH
  if (!work_->done && Step(*work_)) work_->done = true;
#endif
  return work_->done.load(std::memory_order_acquire);
}

const EXPERT_RESULT& ExpertJob::Result() const { return work_->result; }

void ExpertJob::Drop() {
  if (work_ == nullptr) return;
#ifndef WOPPLE_SLICED_SEARCH
  {
    std::lock_guard lock(holdMutex);
    work_->stop.store(true);
  }
  holdChanged.notify_all();
#endif
  work_->stop.store(true);
  work_.reset();
}

void WaitForExpertJobs() {
#ifndef WOPPLE_SLICED_SEARCH
  std::vector<std::pair<std::thread, std::shared_ptr<ExpertWork>>> all;
  {
    std::lock_guard lock(threadsMutex);
    all.swap(threads);
  }
  for (auto& [thread, work] : all) thread.join();
#endif
}

void HoldExpertJobs(bool hold) {
#ifndef WOPPLE_SLICED_SEARCH
  {
    std::lock_guard lock(holdMutex);
    held = hold;
  }
  holdChanged.notify_all();
#else
  (void)hold;
#endif
}

#ifdef WOPPLE_SLICED_SEARCH
// The page's read-out of the times above, in milliseconds, comma-separated.
extern "C" EMSCRIPTEN_KEEPALIVE const char* wopple_expert_ms() {
  static std::string text;
  text.clear();
  for (double ms : moveMs) {
    if (!text.empty()) text += ',';
    text += std::to_string(ms);
  }
  return text.c_str();
}
#endif
