// Database files as a user's disk holds them: FIMI, basket and native, plain and gzip. The
// first byte picks the format; the rest is the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "db/Database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kExtensions[] = {".dat", ".dat.gz", ".db", ".db.gz", ".basket",
                                            ".basket.gz"};
  if (size == 0) return 0;
  const std::string extension = kExtensions[data[0] % std::size(kExtensions)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = fuzzinput::ScratchFile(bytes, extension);
  fuzzinput::Refusable([&] {
    std::unique_ptr<Database> db(Database::ReadDatabaseFile(path, ItemSetTypeUint));
    if (db) (void)db->GetNumRows();
  });
  return 0;
}
