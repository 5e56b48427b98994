/*
 * Draws the status of a running search from a thread of its own. The constructor starts the
 * thread, Report redraws after each interval from the counters in SearchControl, and the
 * destructor stops it. The search is never locked; the SearchControl and the stream must outlive
 * the reporter.
 */
#include "driver/ProgressReporter.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>

#include "search/SearchControl.h"
#include "search/WorkShare.h"
#include "support/Clock.h"

namespace {

constexpr std::chrono::milliseconds kTerminalInterval{1000};
constexpr std::chrono::milliseconds kLogInterval{10000};
// Back to the line's start, and erase what an earlier, longer line left there.
const char* const kRedraw = "\r\033[K";

std::string Clock(double seconds) {
  // Fractions are cut off and hours are not folded into days: 3725.9 seconds give 3725 and the
  // text "1:02:05".
  const uint64_t whole = static_cast<uint64_t>(seconds);
  char text[32];
  snprintf(text, sizeof(text), "%" PRIu64 ":%02u:%02u", whole / 3600,
           static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
  return text;
}

}  // namespace

ProgressReporter::ProgressReporter(const SearchControl& control, FILE* out, bool terminal,
                                   std::chrono::milliseconds interval)
    : control(control),
      out(out),
      terminal(terminal),
      interval(interval.count() > 0 ? interval : terminal ? kTerminalInterval : kLogInterval),
      start(WallClockSeconds()),
      thread([this](std::stop_token stop) { Report(stop); }) {}

ProgressReporter::~ProgressReporter() {
  thread.request_stop();
  // Joined before the line is cleared, or the thread could draw once more after it.
  thread.join();
  if (terminal) {
    fputs(kRedraw, out);
    fflush(out);
  }
}

std::string ProgressReporter::StatusText(const SearchControl& control, double elapsed) {
  // Relaxed loads suffice for a display: the counters are read one by one and may be slightly out
  // of step.
  const uint32_t done = control.topLevelDone.load(std::memory_order_relaxed);
  const uint32_t total = control.topLevelTotal.load(std::memory_order_relaxed);
  char text[160];
  int used = snprintf(text, sizeof(text), " * Mining: %s elapsed, %" PRIu64 " tiles found",
                      Clock(elapsed).c_str(), control.tilesFound.load(std::memory_order_relaxed));
  // The work estimate is preferred; until it is above zero the top-level count stands in, 3 of 8
  // items showing as 37.5%. With neither, only the time and the tiles appear.
  const uint64_t work = control.workDone.load(std::memory_order_relaxed);
  if (work > 0) {
    // An estimate; it may pass its whole before the search ends, where it stays.
    const double share = std::min(1.0, static_cast<double>(work) / WorkShare::kWhole);
    snprintf(text + used, sizeof(text) - used, ", about %.1f%% of the search done",
             100.0 * share);
  } else if (total > 0) {
    snprintf(text + used, sizeof(text) - used, ", top level %u/%u items (%.1f%%)", done, total,
             100.0 * done / total);
  }
  return text;
}

void ProgressReporter::Report(std::stop_token stop) {
  if (terminal) Draw(0.0);
  // The lock is there because the wait needs one; it guards no data.
  std::unique_lock lock(mutex);
  for (;;) {
    // Returns early only when the reporter is stopped.
    wake.wait_for(lock, stop, interval, [] { return false; });
    // Leaves without a last draw, so a log of a run shorter than the interval gets no line.
    if (stop.stop_requested()) return;
    Draw(WallClockSeconds() - start);
  }
}

void ProgressReporter::Draw(double elapsed) const {
  const std::string text = StatusText(control, elapsed);
  if (terminal) {
    fprintf(out, "%s%s", kRedraw, text.c_str());
  } else {
    fprintf(out, "%s\n", text.c_str());
  }
  // The terminal line has no line end, so without a flush it could stay in the buffer unseen.
  fflush(out);
}
