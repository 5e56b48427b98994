/*
 * Gathers the identities of the inputs, then takes the outputs in order, comparing each with the
 * inputs and the outputs before it. The first match throws.
 */
#include "support/OutputClashes.h"

#include <optional>

#include "support/FileIdentity.h"

namespace {

// Points into the caller's vectors, so it is good only during the call.
struct IdentifiedFile {
  const RunFile* file;
  std::string identity;
};

[[noreturn]] void ThrowClash(const RunFile& output, const RunFile& other) {
  throw "Refusing to write " + output.role + " '" + output.path + "': it is " + other.role +
      " '" + other.path + "'. Nothing was written; give it another name.";
}

}  // namespace

void RefuseClashingOutputs(const std::vector<RunFile>& inputs,
                           const std::vector<RunFile>& outputs) {
  std::vector<IdentifiedFile> seen;
  for (const RunFile& input : inputs)
    if (std::optional<std::string> identity = InputIdentity(input.path))
      seen.push_back({&input, *identity});
  for (const RunFile& output : outputs) {
    std::optional<std::string> identity = OutputIdentity(output.path);
    // An output without an identity is neither compared nor remembered, so two outputs may both
    // name it.
    if (!identity) continue;
    for (const IdentifiedFile& earlier : seen)
      if (earlier.identity == *identity) ThrowClash(output, *earlier.file);
    seen.push_back({&output, *identity});
  }
}
