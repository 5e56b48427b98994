// Reads a dataset, mines its tiles into a sink of its own and prints them, item values as in
// the file: print_tiles DATASET MIN_AREA
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/Config.h"
#include "croupier/TileMiner.h"
#include "db/Database.h"
#include "db/ItemTranslator.h"
#include "search/TileSink.h"

namespace {

// One line per tile, "items (support x length = area)"; a search hands the items in its own
// order as internal codes, which the file's translator turns back into the file's values.
class PrintingSink : public TileSink {
 public:
  explicit PrintingSink(const ItemTranslator* translator) : translator(translator) {}

  void Take(const FoundTile& tile) override {
    for (uint32_t code : tile.items)
      std::printf("%u ", translator != nullptr ? translator->TranslateBtoA(code) : code);
    std::printf("(%u x %zu = %llu)\n", tile.support, tile.items.size(),
                static_cast<unsigned long long>(tile.area));
  }

 private:
  const ItemTranslator* translator;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATASET MIN_AREA\n", argv[0]);
    return 2;
  }
  try {
    Config config;
    config.Set("minarea", std::string(argv[2]));
    TileMiner miner(&config);
    const std::unique_ptr<Database> database(Database::ReadDatabaseFile(argv[1], ItemSetTypeUint));
    PrintingSink sink(database->GetItemTranslator());
    SearchControl control;
    miner.MineInto(*database, sink, control);
  } catch (const std::string& error) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
