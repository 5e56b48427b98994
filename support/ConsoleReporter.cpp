#include "support/ConsoleReporter.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Per thread, as `verbosity` is, so that searches side by side in one process (the Python
// module runs each on a thread of its own) report to their own callers.
constinit thread_local ConsoleReporter* installedReporter = nullptr;

}  // namespace

void StandardOutputReporter::Write(std::string_view text) {
  fwrite(text.data(), 1, text.size(), stdout);
}

ConsoleReporterGuard::ConsoleReporterGuard(ConsoleReporter* reporter) : saved(installedReporter) {
  installedReporter = reporter;
}

ConsoleReporterGuard::~ConsoleReporterGuard() { installedReporter = saved; }

void ConsolePrintf(const char* format, ...) {
  if (installedReporter == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The terminator vsnprintf adds lands on the string's own.
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  if (!text.empty()) installedReporter->Write(text);
}
