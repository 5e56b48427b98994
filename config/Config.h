#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The run's settings as key/value texts. Keys are case-insensitive (stored lower-cased);
// values are kept as trimmed texts and converted when read.
class Config {
 public:
  struct key_not_found {
    std::string key;  // as the caller passed it
  };
  struct file_not_found {
    std::string file;
  };
  // The stream failed while being read (a directory, an I/O error).
  struct read_failed {};

  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // Adds the file's settings, overriding earlier ones. Throws file_not_found, read_failed.
  void ReadFile(const std::string& filename);
  // Throws read_failed; the settings read before the failure are kept.
  void ReadStream(std::istream& in);
  // The files ReadFile has read, in order: inputs a run must not write over.
  const std::vector<std::string>& FilesRead() const { return filesRead; }

  // Throws key_not_found.
  std::string Get(const std::string& key) const;
  std::string Get(const std::string& key, const std::string& defaultValue) const;
  // The value read as a whole unsigned 32-bit number, "-1" meaning the largest; an absent
  // key gives `defaultValue`. Any other value throws a std::string naming key and value.
  uint32_t Get(const std::string& key, uint32_t defaultValue) const;
  // False only for FALSE, F, NO, N, OFF, 0 and NONE in any case. Throws key_not_found.
  bool GetBool(const std::string& key) const;
  bool IsSet(const std::string& key) const;
  // The error text for a value its setting refuses, `why` saying why.
  static std::string InvalidValue(const std::string& key, const std::string& value,
                                  const std::string& why);
  // Every key held, lower-cased, in order.
  std::vector<std::string> Keys() const;

  template <class T>
  void Set(const std::string& key, const T& value) {
    std::ostringstream text;
    text << value;
    Store(key, text.str());
  }

 private:
  void Store(const std::string& key, const std::string& value);

  std::string separator = "=";
  std::string commentMarker = "#";
  std::string endMarker = "EndConfig";
  std::map<std::string, std::string> values;
  std::vector<std::string> filesRead;
};
