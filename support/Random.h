#pragma once
#include <cstdint>

// Every thread draws from a generator of its own: threads never race on it, and a seed
// replays on the thread that set it.

// Seeds the calling thread's generator; returns the seed.
uint32_t SeedRandom(uint32_t seed);
// Seeds the generator with the current time in seconds and returns that seed.
uint32_t SeedRandomFromClock();
// The generator's next value, 15 random bits (0..32767).
uint32_t RandomDraw();
// A 32-bit number built from three generator draws, modulo n (n must not be 0).
uint32_t RandomIndex(uint32_t n);
