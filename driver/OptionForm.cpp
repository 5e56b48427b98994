#include "driver/OptionForm.h"

#include <CLI/CLI.hpp>

#include <map>

#include "config/Config.h"
#include "config/Settings.h"
#include "driver/OptionHelp.h"
#include "support/Version.h"

namespace {

// Throws naming the option when `value` is not one the setting accepts.
void CheckValue(const Setting& s, const std::string& value) {
  const std::string refusal = s.Refusal(value);
  if (!refusal.empty())
    throw "Invalid value '" + value + "' for --" + std::string(s.option) + ": " + refusal + ".";
}

// The command line's options, each registered with the parser and the help text at once.
class Options {
 public:
  explicit Options(CLI::App& app) : app(app) {}

  CLI::Option* Text(const std::string& names, const std::string& valueName,
                    std::string& target, const std::string& help,
                    const std::string& defaultValue = "", const std::string& choices = "") {
    helpText.Add(HelpNames(names) + " " + valueName, help, defaultValue, choices);
    // As with the usual tools, an option given twice takes its last value.
    return app.add_option(names, target, help)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  CLI::Option* Flag(const std::string& names, bool& target, const std::string& help) {
    helpText.Add(HelpNames(names), help, "");
    return app.add_flag(names, target, help);
  }
  // --name and --no-name.
  CLI::Option* Switch(const std::string& name, bool& target, const std::string& help,
                      const std::string& defaultValue) {
    helpText.Add("--" + name + ", --no-" + name, help, defaultValue);
    return app.add_flag("--" + name + ",!--no-" + name, target, help);
  }
  const OptionHelp& Help() const { return helpText; }

 private:
  static std::string HelpNames(std::string names) {
    for (size_t comma = names.find(','); comma != std::string::npos;
         comma = names.find(',', comma + 2))
      names.insert(comma + 1, " ");
    return names;
  }

  CLI::App& app;
  OptionHelp helpText;
};

// One option per setting, each remembering the text it was given.
class SettingOptions {
 public:
  explicit SettingOptions(Options& options) {
    for (const Setting& s : AllSettings()) {
      if (!s.IsPositional()) Add(options, s);
    }
  }

  // Stores every option given over what `config` holds.
  void ApplyTo(Config& config) const {
    for (const auto& [setting, entry] : entries) {
      if (entry.option->count() == 0) continue;
      const std::string value =
          setting->kind == SettingKind::kFlag ? (entry.flag ? "yes" : "no") : entry.text;
      CheckValue(*setting, value);
      config.Set(std::string(setting->key), value);
    }
  }

 private:
  struct Entry {
    CLI::Option* option = nullptr;
    std::string text;
    bool flag = false;
  };

  void Add(Options& options, const Setting& s) {
    Entry& entry = entries[&s];
    const std::string help(s.help);
    const std::string defaultValue(s.OptionFormDefault());
    if (s.kind == SettingKind::kFlag) {
      entry.option = options.Switch(std::string(s.option), entry.flag, help, defaultValue);
      return;
    }
    std::string names = "--" + std::string(s.option);
    if (s.shortOption != 0) names = "-" + std::string(1, s.shortOption) + "," + names;
    entry.option = options.Text(names, std::string(s.valueName), entry.text, help, defaultValue,
                                std::string(s.choices));
  }

  std::map<const Setting*, Entry> entries;
};

// Where the settings start: the option form differs from a configuration file only where a
// setting says so.
void SetOptionFormDefaults(Config& config) {
  for (const Setting& s : AllSettings()) {
    if (!s.optionDefault.empty()) config.Set(std::string(s.key), std::string(s.optionDefault));
  }
}

void ReadConfigFile(const std::string& file, Config& config) {
  try {
    config.ReadFile(file);
  } catch (const Config::file_not_found&) {
    throw "Unable to open the configuration file '" + file + "' (--config).";
  } catch (const Config::read_failed&) {
    throw "Unable to read the configuration file '" + file + "' (--config).";
  }
}

}  // namespace

bool IsOptionForm(const std::vector<std::string>& args) {
  return !args.empty() && !args.front().empty() && args.front().front() == '-';
}

OptionRequest ParseOptionForm(const std::string& program, const std::vector<std::string>& args,
                              Config& config) {
  CLI::App app;
  app.set_help_flag();
  Options options(app);
  OptionRequest request;
  std::string dataset;
  std::string configFile;
  bool help = false;
  bool version = false;
  app.add_option("dataset", dataset);
  options.Text("--config", "FILE", configFile,
               "read the settings from this configuration file first; options override it");
  SettingOptions settings(options);
  options.Flag("-q,--quiet", request.quiet, "no progress line on standard error while mining");
  options.Text("--convert", "OUT.db", request.convertTo,
               "write the dataset as a native database file and stop");
  options.Flag("-h,--help", help, "print this help and stop");
  options.Flag("--version", version, "print the version and stop");

  try {
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    throw std::string(e.what()) + "\nRun '" + program + " --help' for the options.";
  }
  if (help || version) {
    request.action = OptionRequest::Action::kShowText;
    request.text = help ? options.Help().Text(program)
                        : std::string("tiles ") + TilesVersion() + "\n";
    return request;
  }
  SetOptionFormDefaults(config);
  if (!configFile.empty()) ReadConfigFile(configFile, config);
  settings.ApplyTo(config);
  if (!dataset.empty()) config.Set("dbname", dataset);
  if (!request.convertTo.empty()) request.action = OptionRequest::Action::kConvert;
  return request;
}
