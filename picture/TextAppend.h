#pragma once
#include <string>

// Appends the parts in order. Building text this way, rather than by chains of `+`, makes no
// temporaries (and avoids GCC's false overlap warnings about them).
template <typename... Parts>
void Append(std::string& out, const Parts&... parts) {
  (out.append(parts), ...);
}
