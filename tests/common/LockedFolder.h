#pragma once
#include <string>

namespace testcommon {

// While it lives, no file can be created in or deleted from `folder`: the immutable flag as
// root (whom permissions do not stop), else a folder without write permission. Files in it
// can still be read. Active() is false where neither works.
class LockedFolder {
 public:
  explicit LockedFolder(const std::string& folder);
  ~LockedFolder();
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;

  bool Active() const { return how != How::kNone; }

 private:
  enum class How { kNone, kImmutable, kPermissions };
  bool SetImmutable(bool on) const;

  std::string folder;
  How how = How::kNone;
};

}  // namespace testcommon
