// The three item set collection files (text, binary, FIMI), read whole and item set by item
// set. The first byte picks the reader; the rest is the file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "isc/BinaryQelIscFile.h"
#include "isc/FimiIscFile.h"
#include "isc/ItemSetCollection.h"
#include "isc/QelIscFile.h"

namespace {

std::unique_ptr<IscFile> Reader(uint8_t pick) {
  switch (pick % 3) {
    case 0:
      return std::make_unique<QelIscFile>();
    case 1:
      return std::make_unique<BinaryQelIscFile>();
    default:
      return std::make_unique<FimiIscFile>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kExtensions[] = {".isc", ".bisc", ".fi"};
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = fuzzinput::ScratchFile(bytes, kExtensions[data[0] % 3]);
  fuzzinput::Refusable([&] {
    std::unique_ptr<ItemSetCollection> collection(Reader(data[0])->Read(path));
  });
  fuzzinput::Refusable([&] {
    std::unique_ptr<ItemSetCollection> collection(Reader(data[0])->Open(path));
  });
  return 0;
}
