#include "driver/RunTiles.h"

#include <cstdio>

namespace {

void PrintUsage(const char* program) {
  printf("Usage:\n");
  printf(" 1. %s\n   - uses `tiles.conf' file. See tiles.template.conf.\n", program);
  printf(" 2. %s config.conf\n   - uses `config.conf' as config file.\n", program);
  printf(" 3. %s dataset[.dat|.db] <min_area (int)>\n", program);
}

}  // namespace

int RunTiles(int, char** argv) {
  PrintUsage(argv[0]);
  return 2;
}
