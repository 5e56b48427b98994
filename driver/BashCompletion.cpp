/*
 * Builds the completion script in one pass over the options: all names go into one word list, and
 * an option that takes a value also adds a case branch on the previous word. Those branches return
 * early, so the script's later lines, which offer names or files, run only when no branch matched.
 */
#include "driver/BashCompletion.h"

namespace {

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// One case of the value after `option`.
std::string ValueCase(const OptionEntry& option) {
  std::string action;
  // Choices are tested first, so they win over a path-like value name.
  if (!option.choices.empty()) {
    std::string words = option.choices;
    // Choices a|b become the words a b, since compgen -W splits its list at blanks.
    for (char& c : words) c = c == '|' ? ' ' : c;
    action = "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))";
  } else if (option.TakesPath()) {
    action = "COMPREPLY=($(compgen -f -- \"$cur\"))";
  } else {
    action = "COMPREPLY=()";  // a number: nothing to offer
  }
  return "    " + Joined(option.names, "|") + ")\n      " + action + "\n      return ;;\n";
}

}  // namespace

std::string BashCompletion(std::span<const OptionEntry> options) {
  std::vector<std::string> names;
  std::string valueCases;
  for (const OptionEntry& option : options) {
    names.insert(names.end(), option.names.begin(), option.names.end());
    if (option.TakesValue()) valueCases += ValueCase(option);
  }
  return "# bash completion for tiles\n"
         "_tiles() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  case \"$prev\" in\n" +
         valueCases +
         "  esac\n"
         "  if [[ \"$cur\" == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '" +
         Joined(names, " ") +
         "' -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _tiles tiles tiles-mpi\n";
}
