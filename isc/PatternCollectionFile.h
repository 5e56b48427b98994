#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "support/AtomicOutputFile.h"
#include "support/FileUtils.h"

class Pattern;
class PatternCollection;

// One open file that patterns are read from or written to, and the name it was opened with.
// A file opened for writing replaces its target only when CloseFile completes it; destroyed
// or removed before that, it leaves the target as it was.
class PatternCollectionFile {
 public:
  PatternCollectionFile() = default;
  PatternCollectionFile(const PatternCollectionFile&) = delete;
  PatternCollectionFile& operator=(const PatternCollectionFile&) = delete;
  virtual ~PatternCollectionFile();

  virtual std::string GetFilename() const { return filename; }
  virtual uint64_t GetNumPatterns();
  virtual Pattern* ReadPattern(uint64_t index) = 0;
  virtual void ReadPatterns(Pattern** patterns, uint32_t capacity, uint64_t from,
                            uint64_t to) = 0;
  virtual void ReadPatterns(PatternCollection* collection, uint64_t from, uint64_t to) = 0;
  virtual void WritePatterns(Pattern** patterns, uint32_t count) = 0;
  virtual void WritePatternCollection(PatternCollection* collection,
                                      const std::string& name) = 0;
  // Closes and deletes a file that was read; drops a file being written.
  virtual void CloseAndRemoveFile();
  virtual void OpenFile(const std::string& name, FileOpenType mode);
  virtual bool IsOpen() const { return file != nullptr; }
  // Closes the file; a written file is completed, and a failed write throws.
  virtual void CloseFile();
  virtual uint64_t GetFileSize();

 protected:
  // Opens `name` with `mode`, reporting failures under `className`.
  void OpenFileAs(const char* className, const std::string& name, FileOpenType mode);
  // Rewrites the first `length` bytes of the file being written with `text`.
  void ReplaceHead(uint64_t length, const std::string& text);

  FILE* file = nullptr;
  std::string filename;

 private:
  // Closes without completing: a written file is dropped.
  void Release();

  std::unique_ptr<AtomicOutputFile> output;
  const char* className = "PatternCollectionFile";
};
