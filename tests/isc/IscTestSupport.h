#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "itemstructs/ItemSet.h"

namespace isctest {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "isc-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::string("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory with a trailing "/", ready to prefix file names.
  std::string Dir() const { return path + "/"; }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path;
};

// Runs the test inside `dir` and returns to the earlier working directory after.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : saved(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(saved, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved;
};

inline ItemSet* MakeSet(ItemSetType type, std::vector<uint32_t> items, uint32_t support,
                        uint32_t occurrences, uint32_t alphabetLength = 0) {
  return ItemSet::Create(type, items.data(), static_cast<uint32_t>(items.size()), alphabetLength,
                         0, support, occurrences);
}

inline std::vector<uint32_t> Items(const ItemSet* itemSet) {
  std::vector<uint32_t> items(itemSet->GetLength());
  itemSet->GetValuesIn(items.data());
  return items;
}

// An item set as comparable values: the items, then support and number of occurrences.
struct SetKey {
  std::vector<uint32_t> items;
  uint32_t support;
  uint32_t occurrences;
  auto operator<=>(const SetKey&) const = default;
};

inline SetKey KeyOf(const ItemSet* itemSet) {
  return {Items(itemSet), itemSet->GetSupport(), itemSet->GetNumOccurrences()};
}

// A new[]-allocated array of pointers, as the collections adopt them.
inline ItemSet** NewArray(const std::vector<ItemSet*>& sets) {
  ItemSet** array = new ItemSet*[sets.size()];
  std::copy(sets.begin(), sets.end(), array);
  return array;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The text of the std::string error `action` throws, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::string& error) {
    return error;
  } catch (const char* error) {
    return std::string("(plain) ") + error;
  }
  return "(no error)";
}

}  // namespace isctest
