#pragma once
#include <cstdint>
#include <vector>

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
// For each of the n sets in `sets` (`words` words each, one after the other): set k AND a
// into out's set k, and counts[k] = the number of bits set in it.
void AndEach(const uint64_t* a, const uint64_t* sets, uint32_t words, uint32_t n, uint64_t* out,
             uint32_t* counts);
// The number of bits set in a.
uint32_t Count(const uint64_t* a, uint32_t words);

// A mask's words that hold bits, found once for gathering many sets through it.
class GatherMask {
 public:
  struct Word {
    uint32_t at;    // its place in the mask
    uint64_t bits;  // not zero
  };
  void Plan(const uint64_t* mask, uint32_t words);
  // Of each packed set.
  uint32_t PackedWords() const { return packedWords; }
  const std::vector<Word>& Words() const { return held; }

 private:
  std::vector<Word> held;
  uint32_t packedWords = 0;
};
// Packs, for each of the n sets in `sets` (`stride` words apart), its bits at the positions
// set in the mask next to each other into `out`, mask.PackedWords() words a set, all of them
// written; counts[k] = the number of bits set in packed set k. Uses the processor's
// bit-extract instruction where it has one.
void GatherEach(const uint64_t* sets, uint32_t stride, uint32_t n, const GatherMask& mask,
                uint64_t* out, uint32_t* counts);

// The words the counting loops take a step: a set of fewer words costs a whole step.
uint32_t StepWords();

// The best build this processor runs, the one in use unless UseBuild chose another.
LoopBuild BestBuild();
// Makes the functions above run `build` (kPlain: also the portable bit extraction), not
// while a search runs; false, changing nothing, when the processor cannot run it.
bool UseBuild(LoopBuild build);

}  // namespace bitrows
