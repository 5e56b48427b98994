#pragma once
#include <cstdint>

// Base of every pattern: an identifier, a reference count and the usage counters.
class Pattern {
 public:
  static constexpr uint64_t NoId = ~0ULL;

  Pattern() = default;
  Pattern(const Pattern& other);
  Pattern& operator=(const Pattern&) = delete;
  // Deleting a pattern whose refCount is above 1 prints "Deleting Pattern with multiple
  // references" and aborts: a destructor must not throw.
  virtual ~Pattern();
  virtual Pattern* Clone() const = 0;

  uint64_t GetId() const { return id; }
  void SetId(uint64_t value) { id = value; }
  int32_t GetRefCount() const { return refCount; }

 protected:
  int32_t refCount = 1;
  uint64_t id = NoId;
  uint32_t usageCount = 0;
  uint32_t reserved1 = 0;
  uint32_t prevUsageCount = 0;
  uint32_t reserved2 = 0;
};
