/*
 * Exercises how Pattern guards its reference count and how array_iterator steps over three values.
 * A small subclass sets the count directly, so a shared object can be deleted or copied without
 * real holders. The iterator test is one running sequence, in which each expectation depends on
 * the steps before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "itemstructs/ItemSetIterator.h"
#include "itemstructs/Pattern.h"

namespace {

// A pattern that some other holder still shares.
class SharedPattern : public Pattern {
 public:
  explicit SharedPattern(int32_t references) { refCount = references; }
  SharedPattern(const SharedPattern&) = default;
  SharedPattern* Clone() const override { return new SharedPattern(*this); }
  void DropOtherHolders() { refCount = 1; }
};

}  // namespace

TEST(PatternDeathTest, DeletingASharedPatternStops) {
  EXPECT_DEATH(delete new SharedPattern(2), "Deleting Pattern with multiple references");
}

TEST(Pattern, CopiesStartUnsharedWithTheSameId) {
  SharedPattern shared(3);
  shared.SetId(12);
  std::unique_ptr<Pattern> copy(shared.Clone());
  EXPECT_EQ(copy->GetRefCount(), 1);
  EXPECT_EQ(copy->GetId(), 12u);
  // A pattern with more than one reference stops the process when destroyed, so the count must be
  // 1 before `shared` leaves scope.
  shared.DropOtherHolders();
}

TEST(ArrayIterator, SharedProtocol) {
  uint32_t* values = new uint32_t[3]{3, 40, 70};
  array_iterator it(nullptr, 0, 3, values);
  EXPECT_EQ(*it, 3u);
  ++it;
  --it;  // this protocol may turn
  EXPECT_EQ(*it, 3u);
  --it;
  EXPECT_EQ(it.position, 3u) << "-- from 0 lands on end";
  EXPECT_EQ(*it, 0xFFFFFFFFu);
  ++it;
  EXPECT_EQ(it.position, 3u) << "++ at end stays";
  --it;
  std::unique_ptr<array_iterator> copy(it.Clone());
  // The copy was taken at position 2, so this step moves only the original, to 1.
  --it;
  EXPECT_EQ(**copy, 70u);
  EXPECT_EQ(*it, 40u);
  ++*copy;
  ++*copy;
  EXPECT_EQ(copy->position, 3u);
  array_iterator fresh(nullptr, 1, 3, new uint32_t[3]{3, 40, 70});
  EXPECT_TRUE(it == fresh) << "direction is not compared";
  array_iterator otherEnd(nullptr, 1, 2, new uint32_t[2]{3, 40});
  EXPECT_FALSE(it == otherEnd);
}
