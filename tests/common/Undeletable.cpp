/*
 * Guards one path against deletion while an object lives, and undoes on destruction only the way
 * recorded in `how`.
 */
#include "Undeletable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testcommon {

// Root flags the file itself. Other users lock its parent folder, because deleting a name needs
// write permission on the directory, not on the file.
Undeletable::Undeletable(const std::string& path)
    : path(path), folder(std::filesystem::path(path).parent_path().string()) {
  if (geteuid() == 0) {
    if (SetImmutable(true)) how = How::kImmutable;
  } else if (chmod(folder.c_str(), 0500) == 0) {
    how = How::kFolder;
  }
}

Undeletable::~Undeletable() {
  if (how == How::kImmutable) SetImmutable(false);
  if (how == How::kFolder) chmod(folder.c_str(), 0700);
}

bool Undeletable::SetImmutable(bool on) const {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

}  // namespace testcommon
