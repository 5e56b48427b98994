/*
 * Turns an option-form command line into settings in a Config and an OptionRequest for everything
 * else. Options registers an option with the CLI11 parser and keeps an OptionEntry of it, so the
 * help, the man page, the completion and the name check agree with what is parsed. The parser
 * writes into local variables, the request and the entries of SettingOptions; the Config is
 * touched only after parsing has succeeded and no text was asked for. Bad input ends in a thrown
 * std::string.
 */
#include "driver/OptionForm.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>

#include "config/Config.h"
#include "config/SettingChecks.h"
#include "config/Settings.h"
#include "driver/BashCompletion.h"
#include "driver/ManPage.h"
#include "driver/OptionHelp.h"
#include "driver/OptionNames.h"
#include "driver/SettingGroups.h"
#include "support/OpenFailure.h"
#include "support/Version.h"

namespace {

// Throws naming the option when `value` is not one the setting accepts.
void CheckValue(const Setting& s, const std::string& value) {
  const std::string refusal = s.Refusal(value);
  if (!refusal.empty())
    throw "Invalid value '" + value + "' for --" + std::string(s.option) + ": " + refusal + ".";
}

// The command line's options, each registered with the parser and the list the help, the
// man page and the shell completion come from.
class Options {
 public:
  explicit Options(CLI::App& app) : app(app) {}

  CLI::Option* Text(const std::string& names, const std::string& valueName,
                    std::string& target, const std::string& help, HelpGroup group,
                    const std::string& defaultValue = "", const std::string& choices = "") {
    // The order of these calls is the order of the options within a group of the help.
    entries.push_back({Split(names), valueName, help, defaultValue, choices, group});
    // As with the usual tools, an option given twice takes its last value.
    return app.add_option(names, target, help)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  }
  CLI::Option* Flag(const std::string& names, bool& target, const std::string& help,
                    HelpGroup group) {
    entries.push_back({Split(names), "", help, "", "", group});
    return app.add_flag(names, target, help);
  }
  // --name and --no-name.
  CLI::Option* Switch(const std::string& name, bool& target, const std::string& help,
                      HelpGroup group, const std::string& defaultValue) {
    entries.push_back({{"--" + name, "--no-" + name}, "", help, defaultValue, "", group});
    // In CLI11's flag syntax the "!" makes --no-name store false in the same target.
    return app.add_flag("--" + name + ",!--no-" + name, target, help);
  }
  // Options for the build and scripts, left out of the help.
  void Unlisted(const std::string& name, bool& target) {
    unlisted.push_back({{name}, "", "", "", "", HelpGroup::kProgram});
    app.add_flag(name, target);
  }
  const std::vector<OptionEntry>& Listed() const { return entries; }
  // The name check needs the unlisted options as well; with Listed() alone it would refuse
  // --man-page as unknown.
  std::vector<OptionEntry> All() const {
    std::vector<OptionEntry> all = entries;
    all.insert(all.end(), unlisted.begin(), unlisted.end());
    return all;
  }

 private:
  static std::vector<std::string> Split(const std::string& names) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= names.size();) {
      // Without a further comma the part runs to the end, and start then passes names.size(),
      // which ends the loop. For "-q,--quiet" the first comma is at 2 and gives "-q"; the next
      // search is clamped to 10 and gives "--quiet", and start becomes 11.
      const size_t comma = std::min(names.find(',', start), names.size());
      parts.push_back(names.substr(start, comma - start));
      start = comma + 1;
    }
    return parts;
  }

  CLI::App& app;
  std::vector<OptionEntry> entries;
  std::vector<OptionEntry> unlisted;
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
      // An option that was not given must leave the Config alone; otherwise its empty text or
      // false flag would overwrite the default or the value from the configuration file.
      if (entry.option->count() == 0) continue;
      // The Config holds text, so a flag is stored as the word a configuration file would use.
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
    // The parser keeps references to this entry's text and flag. A std::map never moves its
    // elements, so they stay valid while later settings are added; a vector that grows would break
    // them.
    Entry& entry = entries[&s];
    const std::string help(s.help);
    const std::string defaultValue(s.OptionFormDefault());
    if (s.kind == SettingKind::kFlag) {
      entry.option = options.Switch(std::string(s.option), entry.flag, help, GroupOf(s),
                                    defaultValue);
      return;
    }
    std::string names = "--" + std::string(s.option);
    // A setting with the short option 'o' and the option "output" is registered as "-o,--output",
    // which Options::Text splits again for the help.
    if (s.shortOption != 0) names = "-" + std::string(1, s.shortOption) + "," + names;
    entry.option = options.Text(names, std::string(s.valueName), entry.text, help, GroupOf(s),
                                defaultValue, std::string(s.choices));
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

// Rewrites the two file errors as messages that name --config; other exceptions of ReadFile pass
// through.
void ReadConfigFile(const std::string& file, Config& config) {
  try {
    config.ReadFile(file);
  } catch (const Config::file_not_found&) {
    throw "Unable to open the configuration file '" + file + "' (--config): " +
        WhyUnreadable(file) + ".";
  } catch (const Config::read_failed&) {
    const std::string why = WhyUnreadable(file);
    // The reason can be empty here, and then the message ends after "(--config)" without a
    // dangling colon.
    throw "Unable to read the configuration file '" + file + "' (--config)" +
        (why.empty() ? "" : ": " + why) + ".";
  }
}

}  // namespace

bool IsOptionForm(const std::vector<std::string>& args) {
  // The emptiness tests come first because front() of an empty vector or string is undefined. A
  // lone "-" also selects the option form, while "data.dat --top-k 10" does not, since only the
  // first argument counts.
  return !args.empty() && !args.front().empty() && args.front().front() == '-';
}

OptionRequest ParseOptionForm(const std::string& program, const std::vector<std::string>& args,
                              Config& config) {
  CLI::App app;
  // Removes the help flag CLI11 adds by itself, so that -h and --help can be registered below as
  // ordinary flags and answered with HelpText.
  app.set_help_flag();
  Options options(app);
  OptionRequest request;
  std::string dataset;
  std::string configFile;
  bool help = false;
  bool helpAll = false;
  bool version = false;
  bool manPage = false;
  bool completion = false;
  // Registered with the parser directly, so it has no OptionEntry; the usage line of the help
  // names it instead.
  app.add_option("dataset", dataset);
  options.Text("--config", "FILE", configFile,
               "read the settings from this configuration file first; options override it",
               HelpGroup::kInput);
  options.Text("--convert", "OUT.db", request.convertTo,
               "write the dataset as a native database file and stop", HelpGroup::kInput);
  // Must live until ApplyTo below, as the parser writes into its entries.
  SettingOptions settings(options);
  options.Flag("-q,--quiet", request.quiet, "no progress line on standard error while mining",
               HelpGroup::kOutput);
  options.Flag("-h,--help", help, "print this help and stop", HelpGroup::kProgram);
  options.Flag("--help-all", helpAll,
               "print this help with the settings only the library uses, and stop",
               HelpGroup::kProgram);
  options.Flag("--version", version, "print the version and stop", HelpGroup::kProgram);
  options.Unlisted("--man-page", manPage);
  options.Unlisted("--bash-completion", completion);

  const std::string seeHelp = "\nRun '" + program + " --help' for the options.";
  const std::string unknown = UnknownOptionError(args, options.All());
  if (!unknown.empty()) throw unknown + seeHelp;
  try {
    // This overload of parse takes its arguments last first, hence the reversed copy.
    app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ParseError& e) {
    throw std::string(e.what()) + seeHelp;
  }
  // Returns before the Config is changed or the --config file is opened, so --help works beside a
  // missing file. When several are given, help wins over the man page, then the completion, then
  // the version.
  if (help || helpAll || version || manPage || completion) {
    request.action = OptionRequest::Action::kShowText;
    if (help || helpAll) {
      request.text = HelpText(program, options.Listed(), helpAll);
    } else if (manPage) {
      request.text = ManPage(options.Listed(), TilesVersion());
    } else if (completion) {
      request.text = BashCompletion(options.Listed());
    } else {
      request.text = std::string("tiles ") + TilesVersion() + "\n";
    }
    return request;
  }
  // Later steps overwrite earlier ones, so this order decides what wins: defaults, then the file,
  // then the options.
  SetOptionFormDefaults(config);
  if (!configFile.empty()) {
    ReadConfigFile(configFile, config);
    request.warnings = UnknownSettingWarnings(config, configFile);
  }
  settings.ApplyTo(config);
  // A dataset on the command line replaces the file's dbname; without one the file's stays.
  if (!dataset.empty()) config.Set("dbname", dataset);
  if (!request.convertTo.empty()) request.action = OptionRequest::Action::kConvert;
  return request;
}
