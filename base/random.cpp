#include "base/random.h"

#include <random>

namespace {

// The program's one sequence; a thread that plays games of its own (a simulation's jobs)
// draws from a generator of its own instead.
std::mt19937 shared(5489u);
thread_local std::mt19937* generator = &shared;

uint32_t NextFromGenerator() { return (*generator)(); }

uint32_t (*source)() = NextFromGenerator;

}  // namespace

// num must be positive, as it is the divisor.
int16_t Random(int16_t num) { return static_cast<int16_t>(source() % static_cast<uint32_t>(num)); }

void SeedRandom(uint32_t seed) { generator->seed(seed); }

void SetRandomSource(uint32_t (*next)()) { source = next != nullptr ? next : NextFromGenerator; }

void UseOwnRandom() {
  thread_local std::mt19937 own(5489u);
  generator = &own;
}
