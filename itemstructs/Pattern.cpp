#include "itemstructs/Pattern.h"

#include <cstdio>
#include <cstdlib>

// Copies start unshared.
Pattern::Pattern(const Pattern& other)
    : id(other.id),
      usageCount(other.usageCount),
      reserved1(other.reserved1),
      prevUsageCount(other.prevUsageCount),
      reserved2(other.reserved2) {}

// A destructor cannot throw, so deleting a shared pattern stops the process with the message
// instead: the other holders would otherwise go on with a dangling pointer.
Pattern::~Pattern() {
  if (refCount > 1) {
    std::fputs("\n!! Deleting Pattern with multiple references\n", stderr);
    std::abort();
  }
}
