// The bitmap iterators find each item from the previous one, so they keep one direction.
#include <gtest/gtest.h>

#include <string>

#include "ItemSetTestUtil.h"

using itemsettest::Make;

namespace {

struct BitmapKind {
  ItemSetType type;
  std::string iterator;  // head of the iterator's messages
};

const BitmapKind kKinds[] = {
    {ItemSetTypeBM64, "BMItemSet<64>::bm_iterator"},
    {ItemSetTypeBM128, "BMItemSet<128>::bm_iterator"},
    {ItemSetTypeBM256, "BMItemSet<256>::bm_iterator"},
    {ItemSetTypeBAI32, "BAI32ItemSet::bai_iterator"},
};

// Makes one step and hands back the text of the refusal. A step that succeeds yields "no error",
// so a missing exception fails the caller's comparison with a readable message.
std::string Thrown(is_iterator& it, bool forward) {
  try {
    if (forward) {
      ++it;
    } else {
      --it;
    }
  } catch (const std::string& error) {
    return error;
  }
  return "no error";
}

}  // namespace

TEST(BitmapIterator, RefusesToTurn) {
  for (const BitmapKind& kind : kKinds) {
    SCOPED_TRACE(kind.iterator);
    auto set = Make(kind.type, {3, 40, 63});
    iterator_handle forward = set->Begin();
    // This step goes from 3 to 40 and settles the direction; from here on -- is refused.
    ++forward;
    EXPECT_EQ(Thrown(*forward.Get(), false),
              kind.iterator + "::operator -- - Cannot change iterator direction.");
    EXPECT_EQ(*forward, 40u) << "unchanged by the refusal";
    EXPECT_EQ(forward.Get()->position, 1u);

    iterator_handle backward = set->End();
    // The end has no item of its own, so the first -- lands on the last item and fixes the
    // backward direction.
    --backward;
    EXPECT_EQ(*backward, 63u);
    EXPECT_EQ(Thrown(*backward.Get(), true),
              kind.iterator + "::operator ++ - Cannot change iterator direction.");
    EXPECT_EQ(*backward, 63u);

    // A fresh iterator may start either way: from Begin, -- lands on the end first.
    iterator_handle fromBegin = set->Begin();
    --fromBegin;
    EXPECT_TRUE(fromBegin == set->End());
    --fromBegin;
    EXPECT_EQ(*fromBegin, 63u);
  }
}

TEST(BitmapIterator, ReportsAnOwnerChangedUnderIt) {
  for (const BitmapKind& kind : kKinds) {
    SCOPED_TRACE(kind.iterator);
    auto set = Make(kind.type, {3, 40});
    iterator_handle forward = set->Begin();
    // The iterator stands on 3 and the set had two items when it was made. With 40 gone, no later
    // bit is left to find, and the step must throw instead of quietly reporting the end.
    set->RemoveItemFromSet(40);
    EXPECT_EQ(Thrown(*forward.Get(), true),
              kind.iterator + "::CalcValue - Error Calculating Current Value.");

    // Puts the set back to {3, 40} for the backward half, where the iterator stands on 40 and
    // loses the one item below it.
    set->AddItemToSet(40);
    iterator_handle backward = set->End();
    --backward;
    set->RemoveItemFromSet(3);
    EXPECT_EQ(Thrown(*backward.Get(), false),
              kind.iterator + "::CalcValue - Error Calculating Current Value.");
  }
}

TEST(BitmapIterator, CloneKeepsDirectionAndValue) {
  for (const BitmapKind& kind : kKinds) {
    SCOPED_TRACE(kind.iterator);
    auto set = Make(kind.type, {3, 33, 40});
    iterator_handle it = set->End();
    --it;
    // The copy is taken while the iterator stands on 40, so moving the original on to 33 must not
    // move the copy.
    iterator_handle copy(it.Get()->Clone());
    --it;
    EXPECT_EQ(*copy, 40u);
    EXPECT_EQ(*it, 33u);
    // The copy has made no step itself, yet it refuses to go forward: the direction is part of
    // what Clone carries over.
    EXPECT_EQ(Thrown(*copy.Get(), true),
              kind.iterator + "::operator ++ - Cannot change iterator direction.");
    --copy;
    EXPECT_EQ(*copy, 33u);
  }
}
