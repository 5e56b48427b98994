/*
 * Picks a loop build by asking the processor for AVX-512F; without x86-64 and GNU builtins,
 * kVector is refused.
 */
#include "search/LoopBuild.h"

bool ProcessorRuns(LoopBuild build) {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (build == LoopBuild::kVector) return __builtin_cpu_supports("avx512f");
#endif
  return build != LoopBuild::kVector;
}

LoopBuild VectorOrPlain() {
  return ProcessorRuns(LoopBuild::kVector) ? LoopBuild::kVector : LoopBuild::kPlain;
}
