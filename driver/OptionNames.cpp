/*
 * Finds the first unknown option by walking the arguments in order: each option-like one is cut to
 * its bare name and looked up among the known names, and a separate value is stepped over.
 */
#include "driver/OptionNames.h"

#include "support/NearestName.h"

namespace {

const OptionEntry* Find(std::span<const OptionEntry> options, const std::string& name) {
  for (const OptionEntry& option : options) {
    for (const std::string& known : option.names)
      if (known == name) return &option;
  }
  return nullptr;
}

bool LooksLikeOption(const std::string& arg) {
  // A lone "-" is an argument, standard input for instance, and not an option.
  return arg.size() > 1 && arg[0] == '-' && arg != "--";
}

// "-q" alone, or the single letters of "-qo FILE", which the parser also takes.
std::string FirstName(const std::string& arg) {
  // "--top-k=10" gives "--top-k"; without a '=' find returns npos and substr keeps the whole
  // argument.
  if (arg.rfind("--", 0) == 0) return arg.substr(0, arg.find('='));
  return arg.substr(0, 2);
}

std::string UnknownOption(const std::string& name, std::span<const OptionEntry> options) {
  std::vector<std::string> known;
  for (const OptionEntry& option : options)
    known.insert(known.end(), option.names.begin(), option.names.end());
  const std::string nearest = NearestName(name, known);
  return "Unknown option '" + name + "'" +
         (nearest.empty() ? std::string(".") : "; did you mean '" + nearest + "'?");
}

}  // namespace

std::string UnknownOptionError(const std::vector<std::string>& args,
                               std::span<const OptionEntry> options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Whatever follows "--" is positional, even with a leading dash.
    if (arg == "--") break;
    if (!LooksLikeOption(arg)) continue;
    const std::string name = FirstName(arg);
    const OptionEntry* option = Find(options, name);
    if (option == nullptr) return UnknownOption(name, options);
    // "--name VALUE" and "-o VALUE"; "--name=VALUE" and "-oVALUE" hold theirs.
    if (option->TakesValue() && arg.size() == name.size()) ++i;
  }
  return "";
}
