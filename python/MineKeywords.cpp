/*
 * Carries values from Python keyword arguments into configuration text, driven by rows of the
 * settings table. MineSettings picks the rows that mine() accepts, SettingText checks a Python
 * value by its row's kind and gives the text, and ApplyMineKeywords stores a text per row. The
 * signature and docstring builders walk the same rows in the same order, so what Python shows
 * agrees with what is accepted. Wrong values leave as Python TypeError or ValueError.
 */
#include "MineKeywords.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PythonInts.h"
#include "config/Config.h"
#include "config/Settings.h"

namespace py = pybind11;

namespace {

// The pointers lead into what AllSettings() returns, so they are valid only as long as that table
// is.
std::vector<const Setting*> MineSettings() {
  std::vector<const Setting*> settings;
  for (const Setting& setting : AllSettings())
    if (setting.mineKeyword == MineKeyword::kYes) settings.push_back(&setting);
  return settings;
}

// A number setting whose default is "-1" has no limit by default; None says so in Python.
bool HasNoLimitDefault(const Setting& setting) { return setting.OptionFormDefault() == "-1"; }

std::string Repr(py::handle value) { return py::repr(value).cast<std::string>(); }

std::string NumberText(const Setting& setting, const std::string& name, py::handle value) {
  // None has to be dealt with before the index check below, which would turn it down with a
  // TypeError.
  if (HasNoLimitDefault(setting) && value.is_none()) return "-1";
  // A Python bool is an int subclass and would pass PyIndex_Check as 0 or 1, so it is refused by
  // name.
  if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
    throw py::type_error("tiles: " + name + " must be an int, not " + Repr(value));
  // -1 is the largest value, as in configuration files and on the command line.
  if (HasNoLimitDefault(setting) && py::reinterpret_borrow<py::object>(value).equal(py::int_(-1)))
    return "-1";
  // A negative number comes back as nullopt too, so -1 for a setting that has a limit ends in the
  // ValueError below.
  const std::optional<uint64_t> number = IntInRange(value, setting.minValue, setting.maxValue);
  if (!number)
    throw py::value_error("tiles: " + name + " must be within " +
                          std::to_string(setting.minValue) + ".." +
                          std::to_string(setting.maxValue) + ", not " + Repr(value));
  return std::to_string(*number);
}

std::string ChoiceText(const Setting& setting, const std::string& name, py::handle value) {
  if (!py::isinstance<py::str>(value))
    throw py::type_error("tiles: " + name + " must be a str, not " + Repr(value));
  const std::string text = value.cast<std::string>();
  // The comparison is exact, so a choice in other letter case is refused.
  const std::vector<std::string> choices = setting.Choices();
  if (std::find(choices.begin(), choices.end(), text) == choices.end())
    throw py::value_error("tiles: " + name + " must be one of '" + std::string(setting.choices) +
                          "', not " + Repr(value));
  return text;
}

}  // namespace

std::string SettingText(const Setting& setting, const std::string& name, py::handle value) {
  switch (setting.kind) {
    case SettingKind::kNumber:
      return NumberText(setting, name, value);
    case SettingKind::kFlag:
      if (!py::isinstance<py::bool_>(value))
        throw py::type_error("tiles: " + name + " must be True or False, not " + Repr(value));
      // PythonDefault tests for the same "yes" when it shows a flag's default.
      return value.cast<bool>() ? "yes" : "no";
    case SettingKind::kChoice:
      return ChoiceText(setting, name, value);
    case SettingKind::kText:
      break;
  }
  if (!py::isinstance<py::str>(value))
    throw py::type_error("tiles: " + name + " must be a str, not " + Repr(value));
  return value.cast<std::string>();
}

namespace {

// Writes a default as Python source: a flag as True or False, a number bare or as None, everything
// else in single quotes.
std::string PythonDefault(const Setting& setting) {
  const std::string_view text = setting.OptionFormDefault();
  if (setting.kind == SettingKind::kFlag) return text == "yes" ? "True" : "False";
  if (setting.kind == SettingKind::kNumber)
    return HasNoLimitDefault(setting) ? "None" : std::string(text);
  return "'" + std::string(text) + "'";
}

}  // namespace

void ApplyMineKeywords(const py::dict& keywords, Config& config) {
  // Works on a copy, since each recognised keyword is popped and the caller's dict must keep its
  // entries. What is left after the loop is unknown.
  py::dict unused = keywords.attr("copy")();
  for (const Setting* setting : MineSettings()) {
    const std::string name = setting->KeywordName();
    const std::string key(setting->key);
    // A row with neither a keyword nor a default is not set at all.
    if (unused.contains(name))
      config.Set(key, SettingText(*setting, name, unused.attr("pop")(name)));
    else if (!setting->OptionFormDefault().empty())
      config.Set(key, std::string(setting->OptionFormDefault()));
  }
  // Names only the first leftover; by now the recognised settings are already in `config`.
  if (!unused.empty())
    throw py::type_error("tiles: unexpected keyword argument " + Repr(unused.begin()->first));
}

// Each entry ends in ", ", the last one included, so that MineDoc can append its own arguments
// directly.
std::string MineKeywordsSignature() {
  std::string signature;
  for (const Setting* setting : MineSettings())
    signature += setting->KeywordName() + "=" + PythonDefault(*setting) + ", ";
  return signature;
}

std::string MineKeywordsDoc() {
  std::string doc;
  for (const Setting* setting : MineSettings()) {
    doc += "    " + setting->KeywordName() + "=" + PythonDefault(*setting) + ": ";
    doc += std::string(setting->help);
    if (setting->kind == SettingKind::kChoice)
      doc += " (one of '" + std::string(setting->choices) + "')";
    doc += "\n";
  }
  return doc;
}
