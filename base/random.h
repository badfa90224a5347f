// The program's one random generator, shared by the rules and the sound selection.
#pragma once

#include <cstdint>

// A whole number from 0 to num - 1.
int16_t Random(int16_t num);
void SeedRandom(uint32_t seed);
// Replaces the generator (tests script their dice with it); nullptr restores it.
void SetRandomSource(uint32_t (*next)());
// From now on this thread draws from a generator of its own, seeded with SeedRandom on
// this thread: games on other threads neither see nor change its sequence.
void UseOwnRandom();
