/*
 * Opens, closes and discards the single stream that a pattern file works on. A file opened for
 * reading is a plain FILE closed with fclose, whereas one opened for writing borrows its stream
 * from output, and that object decides whether the target is replaced. CloseFile commits a written
 * file; Release, which the destructor and CloseAndRemoveFile also use, drops it. Both leave the
 * object ready for another OpenFile.
 */
#include "isc/PatternCollectionFile.h"

#include <cerrno>
#include <cstring>

PatternCollectionFile::~PatternCollectionFile() { Release(); }

uint64_t PatternCollectionFile::GetNumPatterns() {
  throw std::string("PatternCollectionFile::GetNumPatterns - Not implemented.");
}

void PatternCollectionFile::OpenFile(const std::string& name, FileOpenType mode) {
  OpenFileAs("PatternCollectionFile", name, mode);
}

void PatternCollectionFile::OpenFileAs(const char* owner, const std::string& name,
                                       FileOpenType mode) {
  if (file != nullptr) throw std::string(owner) + "::OpenFile - Filehandle already open";
  const std::string modeText = FileUtils::FileOpenTypeToString(mode);
  if (mode == FileWriteText || mode == FileWriteBinary) {
    // Readable too, so that a header can be rewritten once its count is known.
    auto opened = std::make_unique<AtomicOutputFile>(name,
                                                     AtomicOutputFile::Access::kRepositionable);
    if (!opened->IsOpen()) throw std::string(owner) + "::OpenFile - Unable to open file";
    output = std::move(opened);
    file = output->Stream();
  } else {
    file = fopen(name.c_str(), modeText.c_str());
    if (file == nullptr) throw std::string(owner) + "::OpenFile - Unable to open file";
  }
  // Only the pointer is kept for later messages, so owner must outlive this object, as a string
  // literal does.
  className = owner;
  filename = name;
}

void PatternCollectionFile::CloseFile() {
  if (output) {
    // All state is cleared before the throw below, so a failed commit leaves nothing open. The
    // error text is copied while output still exists.
    file = nullptr;
    filename.clear();
    const bool completed = output->Commit();
    const std::string reason = output->ErrorText();
    output.reset();
    if (!completed) throw std::string(className) + "::CloseFile - Error while writing: " + reason;
  }
  Release();
}

void PatternCollectionFile::Release() {
  if (output) {
    output.reset();
  } else if (file != nullptr) {
    fclose(file);
  }
  file = nullptr;
  filename.clear();
}

void PatternCollectionFile::CloseAndRemoveFile() {
  // Release clears filename, so the name is copied first.
  const std::string name = filename;
  const bool written = output != nullptr;
  Release();
  if (!written && !name.empty()) FileUtils::DeleteFile(name);
}

void PatternCollectionFile::ReplaceHead(uint64_t length, const std::string& text) {
  if (!output || !FileUtils::ReplaceRange(file, 0, length, text))
    throw std::string(className) + "::WriteHeader - Error while rewriting the header: " +
        std::strerror(errno);
}

uint64_t PatternCollectionFile::GetFileSize() { return FileUtils::GetFileSize(file); }
