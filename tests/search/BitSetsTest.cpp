#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <random>
#include <vector>

#include "search/BitRows.h"
#include "search/RowCounters.h"

// How the test programs show a build, as in failure messages.
void PrintTo(LoopBuild build, std::ostream* out);

namespace {

std::vector<uint64_t> RandomBits(std::mt19937& random, uint32_t numRows, double density) {
  std::bernoulli_distribution has(density);
  std::vector<uint64_t> bits(bitrows::WordsFor(numRows), 0);
  for (uint32_t r = 0; r < numRows; ++r)
    if (has(random)) bits[r / 64] |= uint64_t{1} << (r % 64);
  return bits;
}

bool Has(const std::vector<uint64_t>& bits, uint32_t r) { return (bits[r / 64] >> (r % 64)) & 1; }

// Each test runs once with every build of the loops: the program picks one by its processor,
// so a build this one does not pick is tested here or nowhere. One it cannot run is skipped.
template <class Loops>
class EveryBuild : public testing::TestWithParam<LoopBuild> {
 protected:
  void SetUp() override {
    if (!Loops::UseBuild(GetParam())) GTEST_SKIP() << "the processor cannot run this build";
  }
  void TearDown() override { Loops::UseBuild(Loops::BestBuild()); }
};

struct BitRowsLoops {
  static bool UseBuild(LoopBuild build) { return bitrows::UseBuild(build); }
  static LoopBuild BestBuild() { return bitrows::BestBuild(); }
};
using BitRows = EveryBuild<BitRowsLoops>;
using RowCountersBuilds = EveryBuild<RowCounters>;

const char* NameOf(LoopBuild build) {
  switch (build) {
    case LoopBuild::kPlain:
      return "plain";
    case LoopBuild::kPopcount:
      return "popcount";
    case LoopBuild::kVector:
      return "vector";
  }
  return "unknown";
}

INSTANTIATE_TEST_SUITE_P(Builds, BitRows,
                         testing::Values(LoopBuild::kPlain, LoopBuild::kPopcount,
                                         LoopBuild::kVector),
                         testing::PrintToStringParamName());
// The counters count no bits: their plain loops serve the popcount build too.
INSTANTIATE_TEST_SUITE_P(Builds, RowCountersBuilds,
                         testing::Values(LoopBuild::kPlain, LoopBuild::kVector),
                         testing::PrintToStringParamName());

// Rows within one vector step, and over two whole steps and a part; as many sets as one
// plane of counts holds, several, and more than the counters keep in registers (4096 sets,
// 13 planes).
TEST_P(RowCountersBuilds, CountAsPlainCountsPerRowDo) {
  for (const uint32_t numRows : {300u, 1100u}) {
    for (const uint32_t numSets : {1u, 2u, 3u, 13u, 300u, 4096u}) {
      if (numRows > 300 && numSets > 300) continue;  // one of them is enough, and quicker
      SCOPED_TRACE(testing::Message() << numRows << " rows, " << numSets << " sets");
      std::mt19937 random(11);
      const uint32_t words = bitrows::WordsFor(numRows);
      std::vector<std::vector<uint64_t>> sets;
      std::vector<uint64_t> laidOut;
      for (uint32_t i = 0; i < numSets; ++i) {
        sets.push_back(RandomBits(random, numRows, 0.1 + 0.8 * i / numSets));
        laidOut.insert(laidOut.end(), sets.back().begin(), sets.back().end());
      }
      RowCounters counters;
      counters.Count(laidOut.data(), numSets, words);
      std::vector<uint32_t> plain(numRows, 0);
      for (const auto& set : sets)
        for (uint32_t r = 0; r < numRows; ++r) plain[r] += Has(set, r) ? 1 : 0;
      auto expectSameAnswers = [&](const char* when) {
        for (const auto& set : sets) {
          uint32_t largest = 0;
          for (uint32_t r = 0; r < numRows; ++r)
            if (Has(set, r)) largest = std::max(largest, plain[r]);
          for (uint64_t least : {uint64_t{1}, uint64_t{largest} - 1, uint64_t{largest},
                                 uint64_t{largest} + 1})
            if (least >= 1) {
              ASSERT_EQ(counters.AnyAtLeast(set.data(), least), largest >= least)
                  << when << ", at least " << least;
            }
        }
      };
      expectSameAnswers("all counted");
      // Removing in an order of its own, as pruning does.
      for (uint32_t i : {4u, 0u, 12u, 7u}) {
        if (i >= numSets) continue;
        counters.Subtract(sets[i].data());
        for (uint32_t r = 0; r < numRows; ++r) plain[r] -= Has(sets[i], r) ? 1 : 0;
      }
      expectSameAnswers("some removed");
    }
  }
}

// Every length up to three vector steps and a bit: the kernels in use must count and AND
// whole steps and their tails alike, and write no word past the end.
TEST_P(BitRows, CountsMatchTheBitsAtEveryLength) {
  std::mt19937 random(3);
  for (uint32_t words = 0; words <= 25; ++words) {
    const uint32_t numRows = words * 64;
    const std::vector<uint64_t> a = RandomBits(random, numRows, 0.6);
    const std::vector<uint64_t> b = RandomBits(random, numRows, 0.4);
    uint32_t inA = 0;
    uint32_t inBoth = 0;
    std::vector<uint64_t> expected(words + 1, ~uint64_t{0});
    for (uint32_t w = 0; w < words; ++w) expected[w] = a[w] & b[w];
    for (uint32_t r = 0; r < numRows; ++r) {
      inA += Has(a, r) ? 1 : 0;
      inBoth += Has(a, r) && Has(b, r) ? 1 : 0;
    }
    std::vector<uint64_t> out(words + 1, ~uint64_t{0});
    EXPECT_EQ(bitrows::Count(a.data(), words), inA) << words << " words";
    EXPECT_EQ(bitrows::CountAnd(a.data(), b.data(), words), inBoth) << words << " words";
    EXPECT_EQ(bitrows::AndCount(a.data(), b.data(), out.data(), words), inBoth) << words;
    EXPECT_EQ(out, expected) << words << " words";
    // Three sets at once, b, a and b again, as children are made: the second AND is a itself.
    std::vector<uint64_t> sets = b;
    sets.insert(sets.end(), a.begin(), a.end());
    sets.insert(sets.end(), b.begin(), b.end());
    std::vector<uint64_t> each(3 * words + 1, ~uint64_t{0});
    std::vector<uint32_t> counts(3, 7777);
    bitrows::AndEach(a.data(), sets.data(), words, 3, each.data(), counts.data());
    EXPECT_EQ(counts, (std::vector<uint32_t>{inBoth, inA, inBoth})) << words << " words";
    std::vector<uint64_t> expectedEach(expected.begin(), expected.end() - 1);
    expectedEach.insert(expectedEach.end(), a.begin(), a.end());
    expectedEach.insert(expectedEach.end(), expected.begin(), expected.end());
    EXPECT_EQ(each, expectedEach) << words << " words";
  }
}

// From the last item back, stopping at the first count that is enough, as existence searches
// ask for the most frequent items first.
TEST_P(BitRows, CountAndEachStopsAtTheFirstCountFromTheBackThatIsEnough) {
  std::mt19937 random(9);
  for (uint32_t words : {1u, 8u, 11u}) {
    const uint32_t numRows = words * 64;
    std::vector<uint64_t> sets;
    for (double density : {0.1, 0.9, 0.3, 0.6, 0.5}) {
      const std::vector<uint64_t> set = RandomBits(random, numRows, density);
      sets.insert(sets.end(), set.begin(), set.end());
    }
    const std::vector<uint64_t> node = RandomBits(random, numRows, 0.7);
    const std::vector<uint32_t> items = {1, 4, 0, 3, 2};
    std::vector<uint32_t> plain;
    for (uint32_t item : items)
      plain.push_back(bitrows::CountAnd(node.data(), &sets[size_t{item} * words], words));
    for (const uint64_t enough : {uint64_t{0}, uint64_t{plain[0]}, uint64_t{plain[3]},
                                  uint64_t{plain[1]} + 1, ~uint64_t{0}}) {
      uint32_t expected = static_cast<uint32_t>(items.size());
      for (uint32_t k = expected; k-- > 0;)
        if (plain[k] >= enough) {
          expected = k;
          break;
        }
      std::vector<uint32_t> counts(items.size(), 7777);
      EXPECT_EQ(bitrows::CountAndEach(node.data(), sets.data(), words, items.data(),
                                      static_cast<uint32_t>(items.size()), enough,
                                      counts.data()),
                expected)
          << words << " words, enough " << enough;
      // Counted: from the stop to the end, or every item where none was enough.
      const uint32_t firstCounted = expected == items.size() ? 0 : expected;
      for (uint32_t k = firstCounted; k < items.size(); ++k)
        EXPECT_EQ(counts[k], plain[k]) << words << " words, item " << k;
    }
  }
}

TEST_P(BitRows, GatherEachPacksEverySetsMaskedBitsInOrder) {
  std::mt19937 random(5);
  // Sparse, half and nearly full masks: packed words begin, end and straddle mask words.
  for (double density : {0.02, 0.5, 0.97}) {
    const uint32_t numRows = 1000;
    const uint32_t words = bitrows::WordsFor(numRows);
    const std::vector<uint64_t> mask = RandomBits(random, numRows, density);
    std::vector<std::vector<uint64_t>> sets;
    for (double setDensity : {0.5, 0.0, 1.0, 0.1})
      sets.push_back(RandomBits(random, numRows, setDensity));
    std::vector<uint64_t> laidOut;
    for (const auto& set : sets) laidOut.insert(laidOut.end(), set.begin(), set.end());
    bitrows::GatherMask plan;
    plan.Plan(mask.data(), words);
    const uint32_t packedWords = bitrows::WordsFor(bitrows::Count(mask.data(), words));
    ASSERT_EQ(plan.PackedWords(), packedWords) << "density " << density;
    // Exactly as many words as the sets need, so that a write past them would show, and none
    // of them zero, so that a word left unwritten would.
    std::vector<uint64_t> packed(sets.size() * packedWords + 1, ~uint64_t{0});
    std::vector<uint32_t> counts(sets.size(), 7777);
    bitrows::GatherEach(laidOut.data(), words, static_cast<uint32_t>(sets.size()), plan,
                        packed.data(), counts.data());
    EXPECT_EQ(packed.back(), ~uint64_t{0}) << "density " << density;
    for (size_t k = 0; k < sets.size(); ++k) {
      std::vector<uint64_t> expected(packedWords, 0);
      uint32_t next = 0;
      uint32_t expectedCount = 0;
      for (uint32_t r = 0; r < numRows; ++r) {
        if (!Has(mask, r)) continue;
        if (Has(sets[k], r)) {
          expected[next / 64] |= uint64_t{1} << (next % 64);
          ++expectedCount;
        }
        ++next;
      }
      const std::vector<uint64_t> got(packed.begin() + k * packedWords,
                                      packed.begin() + (k + 1) * packedWords);
      EXPECT_EQ(got, expected) << "density " << density << ", set " << k;
      EXPECT_EQ(counts[k], expectedCount) << "density " << density << ", set " << k;
    }
  }
}

}  // namespace

void PrintTo(LoopBuild build, std::ostream* out) { *out << NameOf(build); }
