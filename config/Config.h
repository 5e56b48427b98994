#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <sstream>
#include <string>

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

  Config() = default;
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  // Adds the file's settings, overriding earlier ones. Throws file_not_found.
  void ReadFile(const std::string& filename);
  void ReadStream(std::istream& in);

  // Throws key_not_found.
  std::string Get(const std::string& key) const;
  std::string Get(const std::string& key, const std::string& defaultValue) const;
  // The value read as an unsigned number: leading whitespace skipped, optional sign ("-"
  // wraps modulo 2^32), digits, anything after them ignored. A value that holds no number,
  // or one beyond 32 bits, gives `defaultValue`, as an absent key does.
  uint32_t Get(const std::string& key, uint32_t defaultValue) const;
  // False only for FALSE, F, NO, N, OFF, 0 and NONE in any case. Throws key_not_found.
  bool GetBool(const std::string& key) const;
  bool IsSet(const std::string& key) const;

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
};
