#pragma once
#include <string>
#include <vector>

class Config;

// What an option-form command line asks for besides the settings it puts into a Config.
struct OptionRequest {
  enum class Action {
    kMine,
    kShowText,  // print `text` to standard output and stop: --help, --version, --man-page
    kConvert,   // write the dataset to `convertTo` in the native format and stop
  };
  Action action = Action::kMine;
  std::string text;
  std::string convertTo;
  bool quiet = false;
  std::vector<std::string> warnings;  // lines for standard error, as for an unknown key
};

// The option form is any command line whose first argument starts with '-'.
bool IsOptionForm(const std::vector<std::string>& args);

// Reads `args` (without the program name) into `config`: the option form's defaults, then the
// --config file, then every option given. A bad command line throws a std::string naming the
// option; numbers and choices are checked here, before anything is read.
OptionRequest ParseOptionForm(const std::string& program, const std::vector<std::string>& args,
                              Config& config);
