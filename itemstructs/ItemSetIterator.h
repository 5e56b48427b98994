#pragma once
#include <cstdint>
#include <memory>

class ItemSet;

// Iterator over the items of one set, ascending. `end` is fixed when the iterator is made.
class is_iterator {
 public:
  enum Direction : uint8_t { Fresh = 1, Forward = 2, Backward = 3 };

  is_iterator(const ItemSet* owner, uint32_t position, uint32_t end)
      : owner(owner), position(position), end(end) {}
  virtual ~is_iterator() = default;
  virtual is_iterator* Clone() const = 0;
  virtual is_iterator& operator++();
  virtual is_iterator& operator--();
  virtual bool operator==(const is_iterator& other) const;
  virtual uint32_t operator*() const = 0;  // 0xFFFFFFFF at `end`

  const ItemSet* owner;
  uint32_t position;
  uint32_t end;
  uint8_t direction = Fresh;
};

// Owns one heap iterator; move-only so the iterator is deleted exactly once.
class iterator_handle {
 public:
  explicit iterator_handle(is_iterator* it) : it(it) {}
  iterator_handle(iterator_handle&&) = default;
  iterator_handle& operator=(iterator_handle&&) = default;
  virtual ~iterator_handle() = default;

  is_iterator& operator++() { return ++*it; }
  is_iterator& operator--() { return --*it; }
  uint32_t operator*() const { return **it; }
  bool operator==(const iterator_handle& other) const { return *it == *other.it; }
  is_iterator* Get() const { return it.get(); }

 private:
  std::unique_ptr<is_iterator> it;
};

// Iterator over a private copy of a set's values (the shared Begin/End of ItemSet).
class array_iterator : public is_iterator {
 public:
  // Takes ownership of `values` (length `end`).
  array_iterator(const ItemSet* owner, uint32_t position, uint32_t end, uint32_t* values);
  array_iterator* Clone() const override;
  uint32_t operator*() const override;

 private:
  std::unique_ptr<uint32_t[]> values;
};
