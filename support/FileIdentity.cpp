/*
 * Turns paths into strings that compare equal when they name the same file: device and inode where
 * the file exists, the folder's device and inode plus the name where it does not yet.
 * OutputIdentity resolves links itself first, because a dangling link must be identified by the
 * name that writing would create; InputIdentity lets stat follow them.
 */
#include "support/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// Where a symbolic link points, read relative to the link's folder.
std::optional<std::string> LinkDestination(const std::string& link) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
  if (length <= 0) return std::nullopt;
  const std::string destination(buffer, static_cast<size_t>(length));
  const size_t slash = link.rfind('/');
  if (destination.front() == '/' || slash == std::string::npos) return destination;
  // A relative destination counts from the link's own folder: a link /a/b that holds c/d leads to
  // /a/c/d.
  return link.substr(0, slash + 1) + destination;
}

std::string DeviceAndInode(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  // As many hops as the kernel follows before it gives up on a loop.
  constexpr int kMaxHops = 40;
  std::string current = path;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    struct stat link;
    if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
    std::optional<std::string> next = LinkDestination(current);
    if (!next) return current;
    current = *next;
  }
  return current;
}

std::optional<std::string> InputIdentity(const std::string& path) {
  struct stat status;
  if (path == "-" || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return DeviceAndInode(status);
}

std::optional<std::string> OutputIdentity(const std::string& path) {
  if (path == "-") return std::nullopt;
  const std::string target = FollowLinks(path);
  struct stat status;
  if (stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return DeviceAndInode(status);
  }
  const size_t slash = target.rfind('/');
  // The slash stays on, so that a target of /x gives the folder / rather than an empty string.
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (stat(folder.c_str(), &status) != 0) return std::nullopt;
  return DeviceAndInode(status) + "/" + name;
}
