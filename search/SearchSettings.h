#pragma once
#include <cstddef>
#include <cstdint>

class SubtreeBound;

struct SearchSettings {
  static constexpr uint32_t NoMaxLength = 0xFFFFFFFF;

  uint64_t minArea = 2;
  uint32_t topk = 0;  // 0: every tile of at least minArea
  uint32_t minLength = 1;
  uint32_t maxLength = NoMaxLength;
  bool closed = false;  // only tiles whose item set no further item keeps at its support
  uint32_t threads = 0;  // 0: all hardware threads, for engines that use them
  // How a parallel run holds tiles back for tasks ahead of the one being handed over, and
  // in what batches; 0 picks the runner's defaults. Tests make them small.
  size_t bufferedBytes = 0;
  size_t batchBytes = 0;
  // Set by a search for one best tile; engines that skip subtrees skip those it rules out.
  const SubtreeBound* bound = nullptr;
};
