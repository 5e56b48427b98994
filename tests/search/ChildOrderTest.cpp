#include "search/ChildOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

// How the test programs show a build, as in failure messages.
void PrintTo(LoopBuild build, std::ostream* out);

namespace {

// Each build this processor runs: the program picks one, so the other is tested here.
class ChildOrderBuilds : public testing::TestWithParam<LoopBuild> {
 protected:
  void SetUp() override {
    if (!ChildOrder::UseBuild(GetParam())) GTEST_SKIP() << "the processor cannot run this build";
  }
  void TearDown() override { ChildOrder::UseBuild(ChildOrder::BestBuild()); }
};

INSTANTIATE_TEST_SUITE_P(Builds, ChildOrderBuilds,
                         testing::Values(LoopBuild::kPlain, LoopBuild::kVector),
                         testing::PrintToStringParamName());

// Supports drawn from few values, so that most children tie, small and beyond 2^31, for
// every count up to past the most the vector build ranks at once; the order is by support,
// ties the later child first.
TEST_P(ChildOrderBuilds, SortsBySupportWithTiesTheLaterFirst) {
  std::mt19937 random(7);
  ChildOrder order;
  order.Reset(80);
  for (uint32_t n = 0; n <= 80; ++n) {
    for (const auto& [values, base] : {std::pair{1u, 0u}, {3u, 0u}, {1000u, 0u}, {3u, 0xFFFF0000u}}) {
      SCOPED_TRACE(testing::Message() << n << " children, " << values << " support values from "
                                      << base);
      std::vector<uint32_t> supports(n);
      for (uint32_t& s : supports) s = base + random() % values * 977;
      std::vector<uint32_t> expected(n);
      std::iota(expected.begin(), expected.end(), 0u);
      std::sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
        return supports[a] != supports[b] ? supports[a] > supports[b] : a > b;
      });
      std::vector<uint32_t> sorted = supports;
      const uint32_t* from = order.Sort(sorted.data(), n);
      ASSERT_EQ(std::vector<uint32_t>(from, from + n), expected);
      for (uint32_t k = 0; k < n; ++k) ASSERT_EQ(sorted[k], supports[expected[k]]) << k;
    }
  }
}

}  // namespace
