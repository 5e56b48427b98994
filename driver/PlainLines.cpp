/*
 * Prints the dataset's path and size figures, and where the tiles went, as console lines through
 * ConsolePrintf.
 */
#include "driver/PlainLines.h"

#include <cinttypes>
#include <cstdio>

#include "db/Database.h"
#include "support/ConsoleReporter.h"

void PrintDatasetLines(const std::string& path, const Database& database) {
  ConsolePrintf(" * Dataset\t\t%s\n", path.c_str());
  ConsolePrintf(" * Size\t\t\t%u rows, %u distinct items, %" PRIu64 " items in all, at most %u in a row\n",
         database.GetNumRows(), database.GetAlphabetSize(), database.GetNumItems(),
         database.GetMaxSetLength());
}

void PrintOutputLine(const std::string& output, bool dropped) {
  // Tested before `dropped`, so a run that writes to standard output is reported this way even
  // when it was interrupted.
  if (output == "-") {
    ConsolePrintf(" * Output\t\tstandard output\n");
  } else if (!dropped) {
    ConsolePrintf(" * Output\t\t%s\n", output.c_str());
  } else {
    ConsolePrintf(" * Output\t\tnone: %s is not written by an interrupted run\n", output.c_str());
  }
}
