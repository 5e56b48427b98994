#include "config/Config.h"

#include <cctype>
#include <fstream>
#include <optional>

#include "support/NumberParse.h"
#include "support/TextSplit.h"

namespace {

const char* const kWhitespace = " \n\t\v\r\f";
const char* const kBlockOpen = "/*";
const char* const kBlockClose = "*/";

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(kWhitespace) == std::string::npos;
}

std::string Lower(std::string text) {
  for (char& c : text) c = (char)tolower((unsigned char)c);
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = (char)toupper((unsigned char)c);
  return text;
}

// A line up to the next line feed, without it and without a carriage return before it, so
// that files written with "\r\n" read as on the system that wrote them.
bool NextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void CutAt(std::string& line, const std::string& marker) {
  const size_t pos = line.find(marker);
  if (pos != std::string::npos) line.erase(pos);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Strips block comments from a line, tracking whether one stays open after it.
void StripBlockComment(std::string& line, bool& inBlock) {
  if (inBlock) {
    const size_t close = line.find(kBlockClose);
    if (close == std::string::npos) {
      line.clear();
    } else {
      line.erase(0, close + 2);
      inBlock = false;
    }
    return;
  }
  const size_t open = line.find(kBlockOpen);
  if (open == std::string::npos) return;
  // Searched from the line's start, so "/*/" closes itself.
  const size_t close = line.find(kBlockClose);
  if (close == std::string::npos) {
    line.erase(open);
    inBlock = true;
  } else {
    line = line.substr(0, open) + line.substr(close + 2);
  }
}

}  // namespace

void Config::ReadFile(const std::string& filename) {
  std::ifstream in(filename, std::ios::binary);
  if (!in.is_open()) throw file_not_found{filename};
  filesRead.push_back(filename);
  ReadStream(in);
}

void Config::ReadStream(std::istream& in) {
  bool inBlock = false;
  std::optional<std::string> pending;
  std::string line;
  while (true) {
    if (pending) {
      line = std::move(*pending);
      pending.reset();
    } else if (!NextLine(in, line)) {
      break;
    }
    CutAt(line, commentMarker);
    StripBlockComment(line, inBlock);
    if (Contains(line, endMarker)) break;
    const size_t eq = line.find(separator);
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + separator.size());

    // A value runs on over the following lines until a blank line, another assignment or
    // the end marker, which is then handled as an ordinary line.
    std::string next;
    while (NextLine(in, next)) {
      if (IsBlank(next)) {
        pending = std::move(next);
        break;
      }
      CutAt(next, commentMarker);
      if (Contains(next, separator) || Contains(next, endMarker)) {
        pending = std::move(next);
        break;
      }
      if (!IsBlank(next)) value += "\n";
      value += next;
    }
    Store(key, value);
  }
  // A directory or a failing disk reads as an empty file otherwise.
  if (in.bad()) throw read_failed{};
}

void Config::Store(const std::string& key, const std::string& value) {
  values[Lower(TrimChars(key, kWhitespace, true, true))] =
      TrimChars(value, kWhitespace, true, true);
}

std::string Config::Get(const std::string& key) const {
  const auto it = values.find(Lower(key));
  if (it == values.end()) throw key_not_found{key};
  return it->second;
}

std::string Config::Get(const std::string& key, const std::string& defaultValue) const {
  const auto it = values.find(Lower(key));
  return it == values.end() ? defaultValue : it->second;
}

uint32_t Config::Get(const std::string& key, uint32_t defaultValue) const {
  const auto it = values.find(Lower(key));
  if (it == values.end()) return defaultValue;
  const ParsedNumber number = ParseNumber(it->second, number_rules::kSetting32);
  if (!number.Ok())
    throw InvalidValue(key, it->second,
                       DescribeNumberFault(number.fault, number_rules::kSetting32));
  return static_cast<uint32_t>(number.value);
}

bool Config::GetBool(const std::string& key) const {
  const std::string value = Upper(Get(key));
  for (const char* no : {"FALSE", "F", "NO", "N", "OFF", "0", "NONE"}) {
    if (value == no) return false;
  }
  return true;
}

bool Config::IsSet(const std::string& key) const { return values.count(Lower(key)) != 0; }

std::string Config::InvalidValue(const std::string& key, const std::string& value,
                                 const std::string& why) {
  return "Config - Invalid value '" + value + "' for setting '" + key + "': " + why + ".";
}

std::vector<std::string> Config::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : values) keys.push_back(entry.first);
  return keys;
}
