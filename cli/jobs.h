// Games played on several threads of one process, each job its share, each game on a match
// of its own with its own seeds: the tallies do not depend on the number of jobs.
#pragma once

#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

// Runs share(options, job, tally) for jobs 0 to jobs - 1 (on this thread when there is one)
// and adds their tallies into total. False, with what failed said on the standard error,
// when the system refuses a thread.
template <class Options, class Tally>
bool PlayJobs(const char* command, const Options& o, int jobs, void (*share)(const Options&, int, Tally&),
              Tally& total) {
  if (jobs <= 1) {
    share(o, 0, total);
    return true;
  }
  std::vector<Tally> tallies(static_cast<size_t>(jobs));
  std::vector<std::thread> threads;
  threads.reserve(tallies.size());
  for (int job = 0; job < jobs; ++job) {
    try {
      threads.emplace_back(share, std::cref(o), job, std::ref(tallies[static_cast<size_t>(job)]));
    } catch (const std::system_error& e) {
      for (std::thread& th : threads) th.join();
      std::fprintf(stderr, "wopple-cli %s: could not start job %d of %d: %s\n", command, job + 1, jobs, e.what());
      return false;
    }
  }
  for (std::thread& th : threads) th.join();
  for (Tally& t : tallies) total.Add(t);
  return true;
}
