// Runs the `tiles` program with each engine on the shared datasets and on generated ones, one
// child process per run pinned to one core, so that wall time and peak memory belong to that
// run alone, and prints a table: time and peak memory per engine, the fast engine's speed-up
// over the reference against its target, and its time against the one-thread figures quoted
// for a general frequent item set miner (target: at most that time) and for the exact
// prototype (target: at most half its time); whether both engines wrote the same file.
//
//   bench_engines [--budget SECONDS] [--fast-budget SECONDS] [--threads N] [--only TEXT]
//                 [--cpu N] [--fast-runs N]
//
// A run still going after its budget (reference 60 s, fast 600 s by default) is stopped and
// shown as skipped; the ratio is then a lower bound. A fast run of tens of milliseconds moves
// by more than its margins between runs on a shared machine, so the fast engine runs again
// until about a second has gone to it or --fast-runs runs were made (default 15, 1 for a
// single run), and its time is the least of them, its memory the largest; the last column
// says how many runs that took. The fast engine runs on one thread unless
// --threads says otherwise (0: all hardware threads), so that the engines themselves are
// compared. --only keeps the cases whose name contains TEXT. Runs are pinned to core --cpu
// (default: the last one). The load average is printed before and after: on a loaded machine
// compare the runs of one table, not tables of different times.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GeneratedData.h"
#include "ScratchDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kDatasets = std::string(TILES_SOURCE_DIR) + "/../shared/datasets/";

// Seconds quoted for a case with one thread on the machine the figures come from; 0: none.
struct QuotedSeconds {
  double generalMiner;  // a frequent item set miner given a per-size support border
  double prototype;     // an exact engine outside the project that writes the same bytes
};

struct BenchCase {
  const char* name;
  const char* dataset;      // a shared dataset's file name, or a generated one's
  const char* settings;     // configuration lines besides dbname, engine and output
  double targetRatio;       // the fast engine at least this many times faster
  QuotedSeconds quoted = {0, 0};
  double memoryTarget = 0;  // the fast engine's peak at most this many times the reference's
  // Written into the run's folder instead of taken from the shared datasets. The quoted
  // figures of a generated case were measured on another set of its shape.
  std::optional<generated::Shape> shape = std::nullopt;
};

const BenchCase kCases[] = {
    {"mushroom 20000", "mushroom.dat", "minarea = 20000", 10},
    {"mushroom 10000", "mushroom.dat", "minarea = 10000", 100, {0.17, 0.27}},
    {"mushroom 5000", "mushroom.dat", "minarea = 5000", 10, {0.21, 1.18}},
    {"mushroom 2000", "mushroom.dat", "minarea = 2000", 10, {1.64, 11.8}, 2},
    {"mushroom top-1000", "mushroom.dat", "minarea = 2\ntopk = 1000", 10, {0, 0.08}},
    {"chess 28000", "chess.dat", "minarea = 28000", 1000, {2.1, 0}},
    {"chess 25000", "chess.dat", "minarea = 25000", 10, {1.62, 0.02}},
    {"chess top-10", "chess.dat", "minarea = 2\ntopk = 10", 10},
    {"T10I4D100K 2000", "T10I4D100K.dat", "minarea = 2000", 10, {0.64, 0.29}},
    {"T10I4D100K 500", "T10I4D100K.dat", "minarea = 500", 10, {0.84, 0.67}},
    {"retail 3000", "retail.dat", "minarea = 3000", 10, {0.52, 0.14}},
    {"retail top-10", "retail.dat", "minarea = 2\ntopk = 10", 10},
    {"dense gen. 15000", "dense-1.dat", "minarea = 15000", 10, {75.6, 3.7}, 0,
     generated::Shape::Dense},
    {"clicks gen. 30000", "clickstream-1.dat", "minarea = 30000", 10, {300, 0.72}, 0,
     generated::Shape::ClickStream},
};

const char* const kRowFormat = "%-18s %15s %15s  %-30s %-22s %-22s %8s %8s  %-24s %-9s %s\n";

// The fast engine runs again while its runs together took less than this.
const double kFastRepeatSeconds = 1;

struct Options {
  double referenceBudget = 60;
  double fastBudget = 600;
  std::string threads = "1";
  std::string only;
  int cpu = -1;  // -1: the last one
  int fastRuns = 15;
};

struct RunResult {
  bool finished = false;  // false: stopped at its budget
  int status = -1;        // exit status, -1 when a signal ended it
  double seconds = 0;
  double peakMegabytes = 0;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--budget")
      options.referenceBudget = std::stod(argv[i + 1]);
    else if (flag == "--fast-budget")
      options.fastBudget = std::stod(argv[i + 1]);
    else if (flag == "--threads")
      options.threads = argv[i + 1];
    else if (flag == "--only")
      options.only = argv[i + 1];
    else if (flag == "--cpu")
      options.cpu = std::stoi(argv[i + 1]);
    else if (flag == "--fast-runs")
      options.fastRuns = std::stoi(argv[i + 1]);
    else
      return std::nullopt;
  }
  if (argc % 2 == 0 || options.fastRuns < 1) return std::nullopt;
  return options;
}

// SIGCHLD stays blocked in this process so that the parent can wait for it with a timeout.
void BlockChildSignal(sigset_t& childSignal) {
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, nullptr);
}

// Runs `tiles run.conf` in `dir` on core `cpu` with its console discarded; stops it after
// `budget` seconds.
RunResult RunTiles(const std::string& dir, double budget, int cpu) {
  sigset_t childSignal;
  BlockChildSignal(childSignal);
  std::string program = TILES_BINARY;
  std::string conf = "run.conf";
  char* argv[] = {program.data(), conf.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(devNull, 1);
    dup2(devNull, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  RunResult result;
  if (pid < 0) return result;
  const auto deadline = start + std::chrono::duration<double>(budget);
  int status = 0;
  rusage usage{};
  // A SIGCHLD only wakes the wait: one left pending by an earlier run must not end this one.
  result.finished = true;
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    const std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      result.finished = false;
      break;
    }
    const double seconds = std::floor(left.count());
    const timespec timeout{static_cast<time_t>(seconds),
                           static_cast<long>((left.count() - seconds) * 1e9)};
    sigtimedwait(&childSignal, nullptr, &timeout);
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakMegabytes = usage.ru_maxrss / 1024.0;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y || fs::file_size(a) != fs::file_size(b)) return false;
  std::vector<char> bufferX(1 << 20), bufferY(1 << 20);
  while (x && y) {
    x.read(bufferX.data(), bufferX.size());
    y.read(bufferY.data(), bufferY.size());
    if (x.gcount() != y.gcount() || std::memcmp(bufferX.data(), bufferY.data(), x.gcount()) != 0)
      return false;
  }
  return true;
}

RunResult RunEngine(const ScratchDir& dir, const BenchCase& c, const std::string& engine,
                    const std::string& threads, double budget, int cpu) {
  std::ofstream(dir.File("run.conf"))
      << "dbname = " << c.dataset << "\n"
      << c.settings << "\ntranslate = yes\nengine = " << engine << "\nthreads = " << threads
      << "\noutput = " << engine << ".txt\n";
  return RunTiles(dir.Path(), budget, cpu);
}

struct RepeatedRun {
  RunResult least;  // the fastest run, with the largest peak of all the runs
  int runs = 0;
};

// The fast engine's runs of one case: repeated while short, stopped by the first that fails.
RepeatedRun RunFastRepeated(const ScratchDir& dir, const BenchCase& c, const Options& options,
                            int cpu) {
  RepeatedRun repeated;
  double spent = 0;
  double peak = 0;
  do {
    const RunResult run = RunEngine(dir, c, "fast", options.threads, options.fastBudget, cpu);
    ++repeated.runs;
    spent += run.seconds;
    peak = std::max(peak, run.peakMegabytes);
    if (repeated.runs == 1 || run.seconds < repeated.least.seconds) repeated.least = run;
    if (!run.finished || run.status != 0) {
      repeated.least = run;
      break;
    }
  } while (spent < kFastRepeatSeconds && repeated.runs < options.fastRuns);
  repeated.least.peakMegabytes = peak;
  return repeated;
}

std::string Seconds(const RunResult& run) {
  char text[32];
  if (!run.finished)
    snprintf(text, sizeof text, "skipped >%.0f s", run.seconds);
  else if (run.status != 0)
    snprintf(text, sizeof text, "exit %d", run.status);
  else
    snprintf(text, sizeof text, "%.3f s", run.seconds);
  return text;
}

std::string Megabytes(const RunResult& run) {
  char text[32];
  snprintf(text, sizeof text, "%s%.0f", run.finished ? "" : ">=", run.peakMegabytes);
  return text;
}

// The ratio with its verdict: met, short by a factor, or only a lower bound.
std::string RatioAgainstTarget(const RunResult& reference, const RunResult& fast, double target) {
  char text[64];
  const double ratio = reference.seconds / fast.seconds;
  if (!reference.finished)
    snprintf(text, sizeof text, ">%.0fx (>=%.0fx: %s)", ratio, target,
             ratio >= target ? "met" : "unknown");
  else if (ratio >= target)
    snprintf(text, sizeof text, "%.1fx (>=%.0fx: met)", ratio, target);
  else
    snprintf(text, sizeof text, "%.1fx (>=%.0fx: short %.1fx)", ratio, target, target / ratio);
  return text;
}

// The fast engine's time over a quoted one, with the verdict against the most it may take
// (`most` times the quoted time).
std::string AgainstQuoted(const RunResult& fast, double quoted, double most, bool otherData) {
  if (quoted == 0) return "-";
  char text[64];
  const double ratio = fast.seconds / quoted;
  snprintf(text, sizeof text, "%.2f s: %.2fx (%s%s)", quoted, ratio,
           ratio <= most ? "met" : "short", otherData ? ", other set" : "");
  return text;
}

// Fast peak memory over the reference's, with the verdict where there is a target.
std::string MemoryRatio(const RunResult& reference, const RunResult& fast, double target) {
  char text[48];
  const double ratio = fast.peakMegabytes / reference.peakMegabytes;
  const char* bound = reference.finished ? "" : "<=";
  if (target == 0)
    snprintf(text, sizeof text, "%s%.2fx", bound, ratio);
  else
    snprintf(text, sizeof text, "%s%.2fx (<=%.0fx: %s)", bound, ratio, target,
             ratio <= target ? "met" : "short");
  return text;
}

// The case's dataset in `dir`: a link to the shared file, or a generated one; false when the
// shared file is absent.
bool PlaceDataset(const BenchCase& c, const ScratchDir& dir) {
  if (c.shape) {
    generated::WriteFimi(*c.shape, generated::DefaultSize(*c.shape), 1, dir.File(c.dataset));
    return true;
  }
  if (!fs::exists(kDatasets + c.dataset)) return false;
  fs::create_symlink(kDatasets + c.dataset, dir.File(c.dataset));
  return true;
}

void RunCase(const BenchCase& c, const Options& options, int cpu) {
  const ScratchDir dir("bench-engines");
  if (!PlaceDataset(c, dir)) {
    printf("%-18s %s absent\n", c.name, c.dataset);
    return;
  }
  const RepeatedRun fastRuns = RunFastRepeated(dir, c, options, cpu);
  const RunResult& fast = fastRuns.least;
  const RunResult reference = RunEngine(dir, c, "reference", "1", options.referenceBudget, cpu);
  const bool bothWrote =
      fast.finished && reference.finished && fast.status == 0 && reference.status == 0;
  const std::string same =
      bothWrote ? (SameFiles(dir.File("fast.txt"), dir.File("reference.txt")) ? "yes" : "NO") : "-";
  const bool fastOk = fast.finished && fast.status == 0;
  const bool otherData = c.shape.has_value();
  printf(kRowFormat, c.name, Seconds(reference).c_str(), Seconds(fast).c_str(),
         fastOk ? RatioAgainstTarget(reference, fast, c.targetRatio).c_str() : "-",
         fastOk ? AgainstQuoted(fast, c.quoted.generalMiner, 1, otherData).c_str() : "-",
         fastOk ? AgainstQuoted(fast, c.quoted.prototype, 0.5, otherData).c_str() : "-",
         Megabytes(reference).c_str(), Megabytes(fast).c_str(),
         fastOk ? MemoryRatio(reference, fast, c.memoryTarget).c_str() : "-", same.c_str(),
         std::to_string(fastRuns.runs).c_str());
  fflush(stdout);
}

void PrintLoad(const char* when) {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  loadavg >> one >> five >> fifteen;
  printf("load average %s: %s %s %s\n", when, one.c_str(), five.c_str(), fifteen.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    fprintf(stderr,
            "usage: %s [--budget SECONDS] [--fast-budget SECONDS] [--threads N] [--only TEXT] "
            "[--cpu N] [--fast-runs N]\n",
            argv[0]);
    return 2;
  }
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const int cpu = options->cpu >= 0 ? options->cpu : static_cast<int>(cores > 0 ? cores - 1 : 0);
  PrintLoad("before");
  printf("every run pinned to core %d; fast on %s thread(s)\n", cpu, options->threads.c_str());
  printf("fast: the least time of its runs (repeated until %.0f s or %d runs), the largest peak\n",
         kFastRepeatSeconds, options->fastRuns);
  printf(kRowFormat, "case", "reference", "fast", "ratio (target)", "general miner (<=1x)",
         "prototype (<=0.5x)", "ref MB", "fast MB", "fast/ref memory", "same file", "fast runs");
  for (const BenchCase& c : kCases)
    if (std::string(c.name).find(options->only) != std::string::npos) RunCase(c, *options, cpu);
  PrintLoad("after");
  return 0;
}
