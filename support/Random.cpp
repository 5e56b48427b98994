#include "support/Random.h"

#include <ctime>

namespace {

// A 64-bit linear congruential generator; its high bits are the good ones, so draws are
// taken from there.
constexpr uint64_t StateFor(uint32_t seed) { return (uint64_t)seed * 0x9E3779B97F4A7C15ull + 1; }

// Until seeded the generator runs as if seeded with 1.
thread_local uint64_t state = StateFor(1);

}  // namespace

uint32_t RandomDraw() {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return (uint32_t)(state >> 49);  // 15 bits
}

uint32_t SeedRandom(uint32_t seed) {
  state = StateFor(seed);
  return seed;
}

uint32_t SeedRandomFromClock() { return SeedRandom((uint32_t)time(nullptr)); }

uint32_t RandomIndex(uint32_t n) {
  // Sequenced on purpose: the draw order fixes the shuffle a seed reproduces.
  const uint32_t r1 = RandomDraw();
  const uint32_t r2 = RandomDraw();
  const uint32_t r3 = RandomDraw();
  const uint32_t value = r1 % 4096 + 4096u * (r2 % 4096) + 16777216u * r3;
  return value % n;
}
