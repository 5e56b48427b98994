/*
 * Locks a folder for as long as an object lives: the constructor picks one of two ways by the
 * effective user and records in `how` the one that worked, and the destructor undoes only that
 * one.
 */
#include "LockedFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testcommon {

LockedFolder::LockedFolder(const std::string& folder) : folder(folder) {
  if (geteuid() == 0) {
    if (SetImmutable(true)) how = How::kImmutable;
  } else if (chmod(folder.c_str(), 0500) == 0) {
    how = How::kPermissions;
  }
}

LockedFolder::~LockedFolder() {
  if (how == How::kImmutable) SetImmutable(false);
  if (how == How::kPermissions) chmod(folder.c_str(), 0700);
}

bool LockedFolder::SetImmutable(bool on) const {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // The set call takes the whole flag word, so the other flags just read are passed back with
    // it.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

}  // namespace testcommon
