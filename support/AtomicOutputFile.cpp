#include "support/AtomicOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "support/FileIdentity.h"

namespace {

// Named temporaries a second signal must not leave behind. Fixed storage, so the signal
// handler reads it without allocating; a path that does not fit is simply not registered.
constexpr int kPendingSlots = 16;
enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };
struct PendingSlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
PendingSlot pendingSlots[kPendingSlots];

int RegisterPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    int expected = kFree;
    if (!pendingSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(pendingSlots[i].path, path.c_str(), path.size() + 1);
    pendingSlots[i].state.store(kReady);
    return i;
  }
  return -1;
}

void ReleasePending(int slot) {
  if (slot >= 0) pendingSlots[slot].state.store(kFree);
}

std::atomic<unsigned> temporaryCounter{0};

// ".name.<pid>-<n>.tmp" beside the target: hidden, and unique across processes and writers.
std::string TemporaryName(const std::string& folder, const std::string& name) {
  return folder + "/." + name + "." + std::to_string(getpid()) + "-" +
         std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
}

// Opening a full device succeeds; an empty write finds out at once, not after the run.
bool AcceptsWrites(FILE* stream) {
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || !S_ISCHR(status.st_mode)) return true;
  return write(fileno(stream), "", 0) == 0;
}

AtomicOutputFile::StepObserver stepObserver = nullptr;

void Observe(AtomicOutputFile::Step step, const std::string& path) {
  if (stepObserver != nullptr) stepObserver(step, path);
}

// A file system that cannot sync this kind of file (EINVAL) has nothing better to offer.
bool SyncDescriptor(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

// The rename itself is durable only once the folder is synced; a folder this process may not
// open for reading is left to the file system.
bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool synced = SyncDescriptor(fd);
  close(fd);
  Observe(AtomicOutputFile::Step::kSyncFolder, folder);
  return synced;
}

// Renames a completed temporary over its target and syncs the folder; false with errno set.
bool RenameDurably(const std::string& temporary, const std::string& target,
                   const std::string& folder) {
  if (rename(temporary.c_str(), target.c_str()) != 0) return false;
  Observe(AtomicOutputFile::Step::kRename, target);
  return SyncFolder(folder);
}

thread_local CommitGroup* currentGroup = nullptr;

bool CopyStream(FILE* from, FILE* to) {
  char block[1 << 16];
  size_t got;
  while ((got = fread(block, 1, sizeof(block), from)) > 0)
    if (fwrite(block, 1, got, to) != got) return false;
  return ferror(from) == 0;
}

constexpr int kMaxNameAttempts = 100;

// Commit names an anonymous file through /proc, or as root by its descriptor alone; a run
// that could do neither would find out only at its end.
bool CanNameAnonymousFiles() { return access("/proc/self/fd", X_OK) == 0 || geteuid() == 0; }

}  // namespace

bool NamesStandardOutput(const std::string& path) { return path == "-" || path == "/dev/stdout"; }

bool NamesNullDevice(const std::string& path) {
  // "-" names no file: standard output's descriptor tells where it goes.
  struct stat target, null;
  const int found = path == "-" ? fstat(STDOUT_FILENO, &target) : stat(path.c_str(), &target);
  return found == 0 && S_ISCHR(target.st_mode) &&
         stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && target.st_rdev == null.st_rdev;
}

AtomicOutputFile::AtomicOutputFile(const std::string& path, Access access)
    : target(path), access(access) {
  if (NamesStandardOutput(path)) {
    toStandardOutput = true;
    OpenDirect(path);
    return;
  }
  target = FollowLinks(path);
  struct stat status;
  const bool exists = stat(target.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    OpenDirect(target);
    return;
  }
  if (exists) replaced = status;
  const size_t slash = target.rfind('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) {
    // Found out at the rename, this would fail a run only after all its work.
    errno = EISDIR;
    Fail("Unable to open '" + path + "'");
    return;
  }
  OpenReplacement();
}

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

void AtomicOutputFile::OpenReplacement() {
  if (CanNameAnonymousFiles()) {
    if (OpenAnonymous()) return;
    // Only a file system without anonymous files gets a named temporary; any other failure
    // (no such folder, no permission) would fail that too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      Fail("Unable to create a file in '" + folder + "'");
      return;
    }
  }
  // A named temporary, which a kill can leave behind.
  if (!OpenNamed()) Fail("Unable to create a file in '" + folder + "'");
}

bool AtomicOutputFile::OpenAnonymous() {
  const int fd = open(folder.c_str(), O_TMPFILE | OpenFlags(), 0666);
  if (fd < 0) return false;
  KeepOwnerAndMode(fd);
  stream = fdopen(fd, StreamMode());
  if (stream == nullptr) {
    close(fd);
    return false;
  }
  anonymous = true;
  return true;
}

bool AtomicOutputFile::OpenNamed() {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    const std::string candidate = TemporaryName(folder, name);
    const int fd = open(candidate.c_str(), O_CREAT | O_EXCL | OpenFlags(), 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    temporaryPath = candidate;
    pendingSlot = RegisterPending(candidate);
    KeepOwnerAndMode(fd);
    stream = fdopen(fd, StreamMode());
    if (stream != nullptr) return true;
    close(fd);
    return false;
  }
  errno = EEXIST;
  return false;
}

// The replacement looks like the file it replaces: its mode, and its owner where this process
// may give it away (as root); otherwise the owner is whoever runs.
void AtomicOutputFile::KeepOwnerAndMode(int fd) const {
  if (!replaced) return;
  (void)!fchown(fd, replaced->st_uid, replaced->st_gid);
  fchmod(fd, replaced->st_mode & 07777);
}

// A repositionable writer may read back what it wrote (to move it).
int AtomicOutputFile::OpenFlags() const {
  return (access == Access::kRepositionable ? O_RDWR : O_WRONLY) | O_CLOEXEC;
}

const char* AtomicOutputFile::StreamMode() const {
  return access == Access::kRepositionable ? "w+" : "w";
}

void AtomicOutputFile::OpenDirect(const std::string& path) {
  direct = true;
  FILE* opened = nullptr;
  if (toStandardOutput) {
    fflush(stdout);
    const int fd = dup(STDOUT_FILENO);
    if (fd >= 0) opened = fdopen(fd, "w");
    if (fd >= 0 && opened == nullptr) close(fd);
  } else {
    opened = fopen(path.c_str(), "w");
  }
  if (opened == nullptr || !AcceptsWrites(opened)) {
    Fail("Unable to open '" + path + "'");
    if (opened != nullptr) fclose(opened);
    return;
  }
  if (access == Access::kSequential) {
    stream = opened;
    return;
  }
  // The target may not reposition (a pipe); stage the content and copy it in at Commit.
  stream = tmpfile();
  if (stream == nullptr) {
    Fail("Unable to create a temporary file");
    fclose(opened);
    return;
  }
  directTarget = opened;
}

bool AtomicOutputFile::Commit() {
  if (stream == nullptr) {
    if (error.empty()) error = "Nothing open to complete";
    return false;
  }
  const bool done = direct ? CommitDirect() : CommitReplacement();
  if (!done) Discard();
  return done;
}

bool AtomicOutputFile::CommitReplacement() {
  if (fflush(stream) != 0 || ferror(stream) != 0 || !SyncDescriptor(fileno(stream)))
    return Fail("Unable to write '" + target + "'");
  Observe(Step::kSyncFile, target);
  if (anonymous) {
    const std::string fdPath = "/proc/self/fd/" + std::to_string(fileno(stream));
    bool linked = false;
    for (int attempt = 0; !linked && attempt < kMaxNameAttempts; ++attempt) {
      temporaryPath = TemporaryName(folder, name);
      linked = linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, temporaryPath.c_str(),
                      AT_SYMLINK_FOLLOW) == 0;
      if (!linked && errno == ENOENT)  // no /proc: the privileged way
        linked = linkat(fileno(stream), "", AT_FDCWD, temporaryPath.c_str(), AT_EMPTY_PATH) == 0;
      if (!linked && errno != EEXIST) break;
    }
    if (!linked) {
      temporaryPath.clear();
      return Fail("Unable to name the completed '" + target + "'");
    }
    anonymous = false;
    pendingSlot = RegisterPending(temporaryPath);
  }
  const int closed = fclose(stream);
  stream = nullptr;
  if (closed != 0) return Fail("Unable to write '" + target + "'");
  if (CommitGroup* group = CommitGroup::Current()) {
    group->Add({temporaryPath, target, folder, pendingSlot});
    pendingSlot = -1;
    temporaryPath.clear();
    return true;
  }
  if (!RenameDurably(temporaryPath, target, folder))
    return Fail("Unable to replace '" + target + "'");
  ForgetTemporary();
  return true;
}

bool AtomicOutputFile::CommitDirect() {
  if (directTarget != nullptr) {
    const bool copied = fflush(stream) == 0 && ferror(stream) == 0 &&
                        fseek(stream, 0, SEEK_SET) == 0 && CopyStream(stream, directTarget);
    if (!copied) return Fail("Unable to write '" + target + "'");
    fclose(stream);
    stream = directTarget;
    directTarget = nullptr;
  }
  const bool flushed = fflush(stream) == 0 && ferror(stream) == 0;
  const int closed = fclose(stream);
  stream = nullptr;
  if (!flushed || closed != 0) return Fail("Unable to write '" + target + "'");
  return true;
}

void AtomicOutputFile::Discard() {
  if (stream != nullptr) fclose(stream);
  if (directTarget != nullptr) fclose(directTarget);
  stream = nullptr;
  directTarget = nullptr;
  if (!anonymous && !temporaryPath.empty()) unlink(temporaryPath.c_str());
  ForgetTemporary();
}

void AtomicOutputFile::ForgetTemporary() {
  ReleasePending(pendingSlot);
  pendingSlot = -1;
  temporaryPath.clear();
  anonymous = false;
}

bool AtomicOutputFile::Fail(const std::string& what) {
  const int cause = errno;
  error = what + ": " + std::strerror(cause);
  return false;
}

void AtomicOutputFile::RemovePendingTemporaries() {
  for (PendingSlot& slot : pendingSlots)
    if (slot.state.load() == kReady) unlink(slot.path);
}

void AtomicOutputFile::SetStepObserver(StepObserver observer) { stepObserver = observer; }

CommitGroup::CommitGroup() : outer(currentGroup) { currentGroup = this; }

CommitGroup::~CommitGroup() {
  Drop();
  currentGroup = outer;
}

CommitGroup* CommitGroup::Current() { return currentGroup; }

bool CommitGroup::Publish() {
  for (size_t i = 0; i < completedFiles.size(); ++i) {
    const Completed& file = completedFiles[i];
    if (!RenameDurably(file.temporaryPath, file.target, file.folder)) {
      error = "Unable to replace '" + file.target + "': " + std::strerror(errno);
      completedFiles.erase(completedFiles.begin(), completedFiles.begin() + i);
      Drop();
      return false;
    }
    ReleasePending(file.pendingSlot);
  }
  completedFiles.clear();
  return true;
}

void CommitGroup::Drop() {
  for (const Completed& file : completedFiles) {
    unlink(file.temporaryPath.c_str());
    ReleasePending(file.pendingSlot);
  }
  completedFiles.clear();
}
