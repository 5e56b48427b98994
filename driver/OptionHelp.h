#pragma once
#include <string>
#include <vector>

// The --help text of the option form, laid out for an 80-column terminal.
class OptionHelp {
 public:
  // `names` as typed ("-o, --output PATH"); `defaultValue` empty when there is none,
  // `choices` ("a|b") empty for any value.
  void Add(const std::string& names, const std::string& help, const std::string& defaultValue,
           const std::string& choices = "");
  std::string Text(const std::string& program) const;

 private:
  struct Entry {
    std::string names;
    std::string help;
  };
  std::vector<Entry> entries;
};
