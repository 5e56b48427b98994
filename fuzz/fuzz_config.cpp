// Configuration text: every key, value, comment and continuation form, then the typed reads
// the miner makes of it.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "config/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Config config;
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  fuzzinput::Refusable([&] { config.ReadStream(text); });
  for (const char* key : {"dbname", "minarea", "topk", "maxTileLength", "translate"}) {
    fuzzinput::Refusable([&] { (void)config.Get(key, 2u); });
    fuzzinput::Refusable([&] { (void)config.GetBool(key); });
  }
  return 0;
}
