#pragma once
#include <string>

namespace testcommon {

// Makes `path` impossible to delete for as long as the object lives: the immutable flag as
// root (whom folder permissions do not stop), else a folder without write permission, which
// also stops new files there. Active() is false where neither works.
class Undeletable {
 public:
  explicit Undeletable(const std::string& path);
  ~Undeletable();
  Undeletable(const Undeletable&) = delete;
  Undeletable& operator=(const Undeletable&) = delete;

  bool Active() const { return how != How::kNone; }

 private:
  enum class How { kNone, kImmutable, kFolder };
  bool SetImmutable(bool on) const;

  std::string path;
  std::string folder;
  How how = How::kNone;
};

}  // namespace testcommon
