#pragma once
#include <optional>
#include <string>

// Which file a path names, so that two spellings of one file (a symbolic or hard link, `./x`
// against an absolute path) compare equal and two files do not.

// The file a symbolic link leads to, link after link; a dangling link leads to the name it
// points at. Any other path is returned as it is.
std::string FollowLinks(const std::string& path);

// An existing file as "device:inode"; nullopt when there is none, or when it is not a regular
// file (a device, a FIFO, standard input), which reading never changes.
std::optional<std::string> InputIdentity(const std::string& path);

// The file writing `path` would replace or create: an existing regular file as InputIdentity
// gives it, a new name as its folder's identity and the name. nullopt for what an output
// writes in place (standard output, devices, FIFOs) and for a folder that does not exist.
std::optional<std::string> OutputIdentity(const std::string& path);
