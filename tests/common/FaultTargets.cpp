#include "FaultTargets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testcommon {

bool MakeFullDevice(const std::string& path) {
  if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) return false;
  // A nodev mount makes the node but refuses to open it.
  const int fd = open(path.c_str(), O_WRONLY);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  unlink(path.c_str());
  return false;
}

bool HoldsAnonymousFiles(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace testcommon
