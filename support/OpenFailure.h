#pragma once
#include <string>

// The operating system's reason (strerror) why `path` cannot be opened for reading, as in
// "No such file or directory"; a folder gives "Is a directory". Empty when it can be.
std::string WhyUnreadable(const std::string& path);
