#include "isc/PatternCollectionFile.h"

PatternCollectionFile::~PatternCollectionFile() {
  if (file != nullptr) fclose(file);
  file = nullptr;
  filename.clear();
}

uint64_t PatternCollectionFile::GetNumPatterns() {
  throw std::string("PatternCollectionFile::GetNumPatterns - Not implemented.");
}

void PatternCollectionFile::OpenFile(const std::string& name, FileOpenType mode) {
  OpenFileAs("PatternCollectionFile", name, mode);
}

void PatternCollectionFile::OpenFileAs(const char* className, const std::string& name,
                                       FileOpenType mode) {
  if (file != nullptr) throw std::string(className) + "::OpenFile - Filehandle already open";
  const std::string modeText = FileUtils::FileOpenTypeToString(mode);
  FILE* opened = fopen(name.c_str(), modeText.c_str());
  if (opened == nullptr) throw std::string(className) + "::OpenFile - Unable to open file";
  file = opened;
  filename = name;
}

void PatternCollectionFile::CloseFile() {
  if (file != nullptr) fclose(file);
  file = nullptr;
  filename.clear();
}

void PatternCollectionFile::CloseAndRemoveFile() {
  if (file != nullptr) fclose(file);
  file = nullptr;
  if (!filename.empty()) FileUtils::DeleteFile(filename);
  filename.clear();
}

uint64_t PatternCollectionFile::GetFileSize() { return FileUtils::GetFileSize(file); }
