/*
 * Tries a real open, then checks the type of what it opened.
 */
#include "support/OpenFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string WhyUnreadable(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  // A folder opens read-only without error, so its type is checked; a failed fstat counts as no
  // folder.
  const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  close(fd);
  return folder ? std::strerror(EISDIR) : "";
}
