/*
 * Assembles the manual page as one roff string: title line, fixed head, options by help group,
 * configuration keys, fixed tail. The fixed parts are already roff and are appended as they stand,
 * while names and help texts from the option and settings tables pass through Escaped or TextLine
 * on the way in.
 */
#include "driver/ManPage.h"

#include "config/Settings.h"
#include "driver/OptionHelp.h"

namespace {

// Text safe in roff: a backslash and a hyphen escaped.
std::string Escaped(const std::string& text) {
  // Works character by character, so the backslashes it adds are not escaped again; --top-k comes
  // out as \-\-top\-k.
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A line of text that roff never takes for a request, whatever it starts with.
std::string TextLine(const std::string& text) { return "\\&" + Escaped(text) + "\n"; }

// The line after .TP is the tag and what follows is its indented body, so all names and the value
// name must stay on one line, with the help on the next.
std::string OptionItem(const OptionEntry& option) {
  std::string names;
  for (const std::string& name : option.names)
    names += (names.empty() ? "" : ", ") + ("\\fB" + Escaped(name) + "\\fR");
  if (option.TakesValue()) names += " \\fI" + Escaped(option.valueName) + "\\fR";
  return ".TP\n" + names + "\n" + TextLine(HelpWithNote(option));
}

// Raw roff that never passes through Escaped: hyphens and backslashes meant literally need their
// escape here, and each request must start a line.
const char* const kHead =
    ".SH NAME\n"
    "tiles \\- mine large tiles from a transaction database\n"
    ".SH SYNOPSIS\n"
    ".B tiles\n[\\fIOPTIONS\\fR] \\fIDATASET\\fR\n.br\n"
    ".B tiles\n[\\fIFILE.conf\\fR]\n.br\n"
    ".B tiles\n\\fIDATASET AREA\\fR\n"
    ".SH DESCRIPTION\n"
    "A tile is an item set with the rows that hold all of its items; its area is the number "
    "of those rows times the number of items. \\fBtiles\\fR finds every tile of at least a "
    "minimum area, or the largest ones, and writes them to a pattern file.\n"
    ".PP\n"
    "\\fIDATASET\\fR is a FIMI file (\\fB.dat\\fR: one row per line, items as whole numbers) "
    "or a native database file (\\fB.db\\fR), either optionally gzip\\-compressed "
    "(\\fB.gz\\fR). In the option form \\fB\\-\\-min\\-area\\fR or \\fB\\-\\-top\\-k\\fR is "
    "required; to choose an area, start with \\fB\\-\\-top\\-k 10\\fR and read the areas of "
    "the tiles it finds.\n"
    ".PP\n"
    "Without arguments the settings are read from \\fBtiles.conf\\fR in the working "
    "directory; with one argument from that configuration file (\\fBkey = value\\fR lines, "
    "the keys of \\fBtiles.template.conf\\fR); with a dataset and an area the dataset is "
    "mined at that minimum area, the items written as in the input file.\n";

// The keys of a configuration file, each with its option and the default a file starts from.
std::string ConfigurationKeys() {
  std::string part =
      ".SH CONFIGURATION FILES\n"
      "A configuration file holds \\fBkey = value\\fR lines; keys are case\\-insensitive, "
      "\\fB#\\fR starts a comment. An unknown key is named in a warning and ignored. The "
      "keys, with their options and the defaults a configuration file starts from:\n";
  for (const Setting& s : AllSettings()) {
    const std::string option = s.IsPositional() ? "DATASET" : "--" + std::string(s.option);
    // Left unescaped because TextLine escapes the whole text below; escaping here too would make
    // the added backslashes show on the page.
    std::string text = "(" + option + ")";
    if (!s.fileDefault.empty()) text += " default " + std::string(s.fileDefault);
    part += ".TP\n\\fB" + Escaped(std::string(s.key)) + "\\fR\n" + TextLine(text);
  }
  return part;
}

// Raw roff like kHead. The statuses above 128 are 128 plus the signal number, as MineWithSettings
// returns them: SIGINT 2 gives 130, SIGTERM 15 gives 143, SIGPIPE 13 gives 141.
const char* const kTail =
    ".SH EXIT STATUS\n"
    ".TP\n0\nthe tiles were mined and written, or the help, the version or a conversion was "
    "printed or written\n"
    ".TP\n1\nan error, reported on a line starting with !!\n"
    ".TP\n2\nthe usage text of the configuration forms was printed\n"
    ".TP\n130, 143\nstopped by SIGINT or SIGTERM; the pattern file holds what was found\n"
    ".TP\n141\nstopped because the console went away\n"
    ".SH EXAMPLES\n"
    ".nf\n"
    "tiles \\-\\-top\\-k 10 chess.dat\n"
    "tiles \\-\\-min\\-area 20000 \\-o chess.txt chess.dat\n"
    "tiles chess.dat 20000\n"
    ".fi\n";

}  // namespace

std::string ManPage(std::span<const OptionEntry> options, const std::string& version) {
  std::string page = ".TH TILES 1 \"\" \"tiles " + version + "\" \"User Commands\"\n";
  page += kHead;
  page += ".SH OPTIONS\n";
  // Sections follow the order of kHelpGroups and options keep their given order within one; an
  // option whose group is not in that list would not appear.
  for (const HelpGroup group : kHelpGroups) {
    std::string part;
    for (const OptionEntry& option : options)
      if (option.group == group) part += OptionItem(option);
    // The heading is added only once the group has proved non-empty, so no bare heading is
    // printed.
    if (!part.empty()) page += ".SS " + Escaped(GroupTitle(group)) + "\n" + part;
  }
  return page + ConfigurationKeys() + kTail;
}
