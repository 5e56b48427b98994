// Writes one generated benchmark dataset: generate_data SHAPE SEED OUT.dat
// (SHAPE: clickstream, dense or connectlike). For scripts such as mpi_bench.sh.
#include <cstdio>
#include <exception>
#include <string>

#include "GeneratedData.h"
#include "support/NumberParse.h"

int main(int argc, char** argv) {
  generated::Shape shape;
  const ParsedNumber seed =
      argc == 4 ? ParseNumber(argv[2], number_rules::kDigits64) : ParsedNumber{};
  if (argc != 4 || !generated::ParseShape(argv[1], shape) || !seed.Ok()) {
    fprintf(stderr, "usage: generate_data clickstream|dense|connectlike SEED OUT.dat\n");
    return 2;
  }
  try {
    generated::WriteFimi(shape, generated::DefaultSize(shape), seed.value, argv[3]);
  } catch (const std::exception& e) {
    fprintf(stderr, "generate_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
