#pragma once
#include <cstdint>

#include "search/LoopBuild.h"

// Row sets as bit words. The counting loops are compiled twice, with and without the
// processor's popcount instruction, and once more for its vector popcount where it has one;
// the right one is picked when the program starts.
namespace bitrows {

constexpr uint32_t WordsFor(uint32_t numRows) { return (numRows + 63) / 64; }

// out = a & b; returns the number of bits set in out.
uint32_t AndCount(const uint64_t* a, const uint64_t* b, uint64_t* out, uint32_t words);
// The number of bits set in a & b.
uint32_t CountAnd(const uint64_t* a, const uint64_t* b, uint32_t words);
// counts[k] = the number of bits set in a & the set items[k] of `sets` (`words` each), from
// the last item back; stops at the first count of at least `enough` and returns its k, or n
// when none reaches it.
uint32_t CountAndEach(const uint64_t* a, const uint64_t* sets, uint32_t words,
                      const uint32_t* items, uint32_t n, uint64_t enough, uint32_t* counts);
// The number of bits set in a.
uint32_t Count(const uint64_t* a, uint32_t words);
// Packs the bits of `bits` at the positions set in `mask` next to each other into `out`,
// which gets exactly the words the popcount of mask needs; returns the number of bits set in
// out. Uses the processor's bit-extract instruction where it has one.
uint32_t Gather(const uint64_t* bits, const uint64_t* mask, uint32_t words, uint64_t* out);

// The best build this processor runs, the one in use unless UseBuild chose another.
LoopBuild BestBuild();
// Makes the functions above run `build` (kPlain: also the portable bit extraction), not
// while a search runs; false, changing nothing, when the processor cannot run it.
bool UseBuild(LoopBuild build);

}  // namespace bitrows
