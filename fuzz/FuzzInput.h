#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the harnesses share: the fuzzer's bytes as files the readers open by name, and a quiet
// library (readers report their progress through the console reporter, which stays unset).
namespace fuzzinput {

// Writes `bytes` to this process's scratch file ending in `extension` (".dat", ".db.gz", ...)
// and returns its path; gzip-compressed first when the extension ends in ".gz".
std::string ScratchFile(std::string_view bytes, const std::string& extension);

// Runs `work`, ignoring what it throws: a refusal is a fine answer to a bad input; only a
// crash, a leak, undefined behaviour or a hang is a finding.
template <class Work>
void Refusable(Work&& work) {
  try {
    work();
  } catch (...) {
  }
}

}  // namespace fuzzinput
