/*
 * Moves a position between 0 and `end`, which is the resting place past the last item in both
 * directions. Array iterators read from a buffer of their own.
 */
#include "itemstructs/ItemSetIterator.h"

#include <algorithm>

is_iterator& is_iterator::operator++() {
  direction = Forward;
  if (position != end) ++position;
  return *this;
}

// Stepping down from 0 lands on `end`, so a backward walk also stops at End().
is_iterator& is_iterator::operator--() {
  direction = Backward;
  position = position != 0 ? position - 1 : end;
  return *this;
}

bool is_iterator::operator==(const is_iterator& other) const {
  return owner == other.owner && position == other.position && end == other.end;
}

array_iterator::array_iterator(const ItemSet* owner, uint32_t position, uint32_t end,
                               uint32_t* values)
    : is_iterator(owner, position, end), values(values) {}

array_iterator* array_iterator::Clone() const {
  // Each iterator deletes its own buffer, so the clone needs a separate one. The constructor
  // leaves direction at Fresh, which is why it is copied afterwards.
  auto copy = std::make_unique_for_overwrite<uint32_t[]>(end);
  std::copy_n(values.get(), end, copy.get());
  array_iterator* clone = new array_iterator(owner, position, end, copy.release());
  clone->direction = direction;
  return clone;
}

uint32_t array_iterator::operator*() const { return position == end ? 0xFFFFFFFF : values[position]; }
