#include "base/random.h"

#include <random>

namespace {

// One generator a thread: the window's thread has the program's one sequence, and each
// thread of a simulation plays its own games from its own seeds.
thread_local std::mt19937 generator(5489u);

uint32_t NextFromGenerator() { return generator(); }

thread_local uint32_t (*source)() = NextFromGenerator;

}  // namespace

int16_t Random(int16_t num) { return static_cast<int16_t>(source() % static_cast<uint32_t>(num)); }

void SeedRandom(uint32_t seed) { generator.seed(seed); }

void SetRandomSource(uint32_t (*next)()) { source = next != nullptr ? next : NextFromGenerator; }
