#include "driver/RunTiles.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/SettingChecks.h"
#include "db/CompressedInput.h"
#include "db/DbFile.h"
#include "driver/ConsoleStream.h"
#include "driver/MineRun.h"
#include "driver/OptionForm.h"
#include "driver/Threshold.h"
#include "support/AtomicOutputFile.h"
#include "support/ConsoleReporter.h"
#include "support/FileUtils.h"

namespace {

const int kExitOk = 0;
const int kExitError = 1;
const int kExitUsage = 2;

void PrintUsage(const char* program) {
  printf("Usage:\n");
  printf(" 1. %s\n   - uses `tiles.conf' file. See tiles.template.conf.\n", program);
  printf(" 2. %s config.conf\n   - uses `config.conf' as config file.\n", program);
  printf(" 3. %s dataset[.dat|.db] <min_area (int)>\n", program);
}

// A dataset given without its area would be read as a configuration file.
bool NamesDataset(const std::string& arg) {
  const std::string plain = WithoutGzipSuffix(arg);
  const size_t dot = plain.rfind('.');
  return dot != std::string::npos &&
         DbFile::ExtensionToType(plain.substr(dot + 1)) != DbFileTypeUnknown;
}

void PrintAreaHint(const std::string& program, const std::string& dataset) {
  printf("'%s' is a dataset, not a configuration file. Give the minimum area after it:\n"
         "  %s %s 20000\n"
         "or, to see which areas the dataset has, list its 10 tiles of largest area:\n"
         "  %s --top-k 10 %s\n\n",
         dataset.c_str(), program.c_str(), dataset.c_str(), program.c_str(), dataset.c_str());
}

// Fills `config` from the command line; false when the usage text is the answer.
bool LoadSettings(const std::vector<std::string>& args, Config& config) {
  if (args.size() == 2) {
    config.Set("dbname", args[0]);
    config.Set("minarea", args[1]);
    config.Set("translate", "yes");
    return true;
  }
  if (args.size() > 2) return false;
  const std::string file = args.size() == 1 ? args[0] : "tiles.conf";
  if (!FileUtils::FileExists(file)) return false;
  try {
    config.ReadFile(file);
  } catch (...) {
    // A settings file we cannot read is a usage problem, not a mining error.
    return false;
  }
  for (const std::string& warning : UnknownSettingWarnings(config, file))
    fprintf(stderr, "%s\n", warning.c_str());
  return true;
}

int ReportError(FILE* out, const char* lead, const std::string& message) {
  fprintf(out, "%s!! %s\n", lead, message.c_str());
  return kExitError;
}

// Runs `work` and reports what it throws on `out`, each error line after `lead`.
template <class Work>
int Reported(FILE* out, const char* lead, Work&& work) {
  try {
    work();
  } catch (const std::string& e) {
    return ReportError(out, lead, e);
  } catch (const char* e) {
    return ReportError(out, lead, e);
  } catch (const Config::key_not_found& e) {
    return ReportError(out, lead, "Config - Missing setting '" + e.key + "'");
  } catch (const std::bad_alloc&) {
    // A dataset too large for this machine ends with a message, not a crash.
    return ReportError(out, lead, "Out of memory.");
  }
  return kExitOk;
}

// Errors of a run come after " * Mining..." and its like, so they start a line of their own.
const char* const kAfterConsoleLine = "\n";

// Mines and reports on `out`; an error's status wins over that of a run stopped early.
int MineReported(FILE* out, Config& config, const RunStyle& style) {
  int status = kExitOk;
  const int reported =
      Reported(out, kAfterConsoleLine, [&] { status = MineWithSettings(config, style); });
  return reported != kExitOk ? reported : status;
}

// The console lines step aside for a file that goes to standard output.
bool WritesToStandardOutput(const Config& config, const std::string& convertTo = "") {
  return NamesStandardOutput(config.Get("output", "")) ||
         NamesStandardOutput(config.Get("picture", "")) || NamesStandardOutput(convertTo);
}

int RunConfigurationForm(const std::string& program, const std::vector<std::string>& args,
                         const EngineWrapper& wrapEngine) {
  Config config;
  if (args.size() == 1 && NamesDataset(args[0])) {
    PrintAreaHint(program, args[0]);
    PrintUsage(program.c_str());
    return kExitUsage;
  }
  if (!LoadSettings(args, config)) {
    PrintUsage(program.c_str());
    return kExitUsage;
  }
  ConsoleStream console(WritesToStandardOutput(config));
  RunStyle style;
  style.wrapEngine = wrapEngine;
  return MineReported(stdout, config, style);
}

int RunOptionForm(const std::string& program, const std::vector<std::string>& args,
                  const EngineWrapper& wrapEngine) {
  Config config;
  OptionRequest request;
  const int parsed =
      Reported(stderr, "", [&] { request = ParseOptionForm(program, args, config); });
  if (parsed != kExitOk) return parsed;
  if (request.action == OptionRequest::Action::kShowText) {
    fputs(request.text.c_str(), stdout);
    return kExitOk;
  }
  for (const std::string& warning : request.warnings) fprintf(stderr, "%s\n", warning.c_str());
  if (!config.IsSet("dbname")) {
    return ReportError(stderr, "", "No dataset given.\nRun '" + program +
                                       " --help' for the options.");
  }
  if (request.action == OptionRequest::Action::kMine && !SetsThreshold(config))
    return ReportError(stderr, "", ThresholdMissing(program, config.Get("dbname")));
  RunStyle style;
  style.datasetIsPath = true;
  style.wrapEngine = wrapEngine;
  ConsoleStream console(WritesToStandardOutput(config, request.convertTo));
  if (request.action == OptionRequest::Action::kConvert) {
    return Reported(stderr, kAfterConsoleLine,
                    [&] { ConvertDataset(config, style, request.convertTo); });
  }
  style.progress = !request.quiet;
  style.writerProgress = false;
  style.summary = true;
  style.plainLines = true;
  return MineReported(stderr, config, style);
}

int Run(int argc, char** argv, const EngineWrapper& wrapEngine) {
  // An empty argument vector is possible when started by exec; keep the texts printable.
  const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "tiles";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (IsOptionForm(args)) return RunOptionForm(program, args, wrapEngine);
  return RunConfigurationForm(program, args, wrapEngine);
}

}  // namespace

int RunTiles(int argc, char** argv, const EngineWrapper& wrapEngine) {
  // Console lines are shown as they are printed: progress lines end in "\r", not "\n".
  setvbuf(stdout, nullptr, _IONBF, 0);
  // The library prints nothing itself; the program shows its console lines.
  StandardOutputReporter console;
  const ConsoleReporterGuard reporting(&console);
  const int status = Run(argc, argv, wrapEngine);
  fflush(stdout);
  return status;
}
