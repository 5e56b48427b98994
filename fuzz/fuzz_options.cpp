// The option form's command line: one argument per line of the input.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "config/Config.h"
#include "driver/OptionForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      arg += static_cast<char>(data[i]);
      continue;
    }
    args.push_back(arg);
    arg.clear();
  }
  args.push_back(arg);
  // A configuration file is read by --config; the fuzzer's one cannot name a real one.
  for (std::string& a : args)
    if (a.rfind("--config", 0) == 0) a = "--quiet";
  Config config;
  fuzzinput::Refusable([&] { (void)ParseOptionForm("tiles", args, config); });
  return 0;
}
