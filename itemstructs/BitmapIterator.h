#pragma once
#include <cstdint>
#include <string>

#include "itemstructs/BitmapWords.h"
#include "itemstructs/ItemSetIterator.h"

// Iterator of the bitmap item sets. Each step finds the next item from the current one
// instead of listing the set, so a walk can only go one way once it has moved.
// `Set` provides Order, GetBitmap(), GetNumWords(), GetValue() and IteratorName().
template <class Set>
class bitmap_iterator : public is_iterator {
 public:
  bitmap_iterator(const Set* set, uint32_t position, uint32_t end)
      : is_iterator(set, position, end), set(set), currentValue(CalcValue()) {}
  bitmap_iterator* Clone() const override { return new bitmap_iterator(*this); }

  bitmap_iterator& operator++() override {
    if (direction == Backward) Refuse("::operator ++");
    is_iterator::operator++();
    currentValue = CalcValue();
    return *this;
  }

  bitmap_iterator& operator--() override {
    if (direction == Forward) Refuse("::operator --");
    is_iterator::operator--();
    currentValue = CalcValue();
    return *this;
  }

  uint32_t operator*() const override { return currentValue; }

 private:
  [[noreturn]] static void Refuse(const char* method) {
    throw Set::IteratorName() + method + " - Cannot change iterator direction.";
  }

  uint32_t CalcValue() const {
    using Order = typename Set::Order;
    if (position == end) return 0xFFFFFFFF;
    const uint32_t* words = set->GetBitmap();
    const uint32_t numWords = set->GetNumWords();
    uint32_t item = 0;
    bool found = false;
    if (position == 0 && direction != Backward) {
      found = bitmapwords::FirstFrom<Order>(words, numWords, 0, item);
    } else if (direction == Backward && position == end - 1) {
      found = bitmapwords::LastBelow<Order>(words, numWords, 32 * numWords, item);
    } else if (direction == Forward) {
      found = currentValue != 0xFFFFFFFF &&
              bitmapwords::FirstFrom<Order>(words, numWords, currentValue + 1, item);
    } else if (direction == Backward) {
      found = bitmapwords::LastBelow<Order>(words, numWords, currentValue, item);
    } else {
      return set->GetValue(position);
    }
    if (!found) throw Set::IteratorName() + "::CalcValue - Error Calculating Current Value.";
    return item;
  }

  const Set* set;
  uint32_t currentValue;
};
