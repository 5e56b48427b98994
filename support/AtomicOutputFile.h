#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// True for the names that mean standard output: "-" and /dev/stdout.
bool NamesStandardOutput(const std::string& path);

// True when `path` is the null device, which throws away whatever is written to it, or "-"
// while standard output goes there.
bool NamesNullDevice(const std::string& path);

// An output file that replaces its target only once it is complete.
//
// A regular target (or a new name) is written to a temporary file in the target's folder and
// renamed over the target by Commit, so an error, a crash or a kill leaves the old target byte
// for byte and no temporary behind. Anything else (a device, a FIFO, /dev/stdout, or "-" for
// standard output) is written directly and never deleted: a failure there cannot be undone,
// so Commit reports it and the caller must fail the run.
//
// A replacement is durable: the temporary is synced before it is renamed, and the folder after,
// so that a power loss leaves the old file or the new one, never a part.
//
// Writers that reposition the stream (to back-fill a header) ask for kRepositionable: they may
// also read back what they wrote. A direct target then gets an anonymous temporary that Commit
// copies into it.
class AtomicOutputFile {
 public:
  enum class Access { kSequential, kRepositionable };

  // Opens the output; check IsOpen() and ErrorText(). Nothing at `path` changes until Commit,
  // except that a direct target is opened (and truncated) at once.
  explicit AtomicOutputFile(const std::string& path, Access access = Access::kSequential);
  // Discards what was written unless Commit ran.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  bool IsOpen() const { return stream != nullptr; }
  // Where to write; null once committed or discarded.
  FILE* Stream() const { return stream; }
  const std::string& TargetPath() const { return target; }
  // True when the target is written in place rather than replaced.
  bool IsDirect() const { return direct; }
  bool IsRepositionable() const { return access == Access::kRepositionable; }

  // Completes the target: flush, close and rename (or copy into a direct target). False when
  // any write, the close or the rename failed; a regular target is then left as it was.
  // The stream is gone afterwards either way.
  bool Commit();
  // Drops what was written: the temporary goes, a regular target stays as it was.
  void Discard();
  // Why opening or committing failed, e.g. "No space left on device".
  const std::string& ErrorText() const { return error; }

  // Unlinks every named temporary still pending, from a signal handler that is about to end
  // the process: only async-signal-safe calls.
  static void RemovePendingTemporaries();

  // The durable steps of a replacement, as a test sees them.
  enum class Step { kSyncFile, kRename, kSyncFolder };
  using StepObserver = void (*)(Step step, const std::string& path);
  static void SetStepObserver(StepObserver observer);

 private:
  void OpenReplacement();
  bool OpenAnonymous();
  bool OpenNamed();
  void OpenDirect(const std::string& path);
  void KeepOwnerAndMode(int fd) const;
  int OpenFlags() const;
  const char* StreamMode() const;
  bool CommitReplacement();
  bool CommitDirect();
  bool Fail(const std::string& what);
  void ForgetTemporary();
  friend class CommitGroup;

  std::string target;
  Access access;
  // Where a replacement's temporary goes, and the target's own name there.
  std::string folder;
  std::string name;
  FILE* stream = nullptr;
  // A direct target that waits for the staged content.
  FILE* directTarget = nullptr;
  bool direct = false;
  bool toStandardOutput = false;
  // Anonymous temporaries have no name until Commit links one in.
  bool anonymous = false;
  std::string temporaryPath;
  int pendingSlot = -1;
  // The regular file this one replaces, when there is one.
  std::optional<struct stat> replaced;
  std::string error;
};

// While a group is open on a thread, Commit completes that thread's replacements (written,
// synced, named beside their targets) but leaves their renames to Publish, so that all the
// outputs of a run replace their targets together, or, when the group ends unpublished, none
// does. Direct targets (devices, standard output) are written at Commit as before.
class CommitGroup {
 public:
  CommitGroup();
  // Drops what was not published: every target stays as it was.
  ~CommitGroup();
  CommitGroup(const CommitGroup&) = delete;
  CommitGroup& operator=(const CommitGroup&) = delete;

  // Renames every completed file over its target, in the order they were committed; false
  // with ErrorText() when a rename failed.
  bool Publish();
  const std::string& ErrorText() const { return error; }

 private:
  friend class AtomicOutputFile;
  struct Completed {
    std::string temporaryPath;
    std::string target;
    std::string folder;
    int pendingSlot;
  };
  static CommitGroup* Current();
  void Add(Completed completed) { completedFiles.push_back(std::move(completed)); }
  void Drop();

  std::vector<Completed> completedFiles;
  CommitGroup* outer;
  std::string error;
};
