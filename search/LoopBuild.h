#pragma once

// The builds of the bit-set loops: plain, with the processor's popcount instruction, or
// eight words a step with AVX-512. A program runs the best build its processor has; tests
// run each one this processor has, so that a machine without AVX-512 meets tested code.
enum class LoopBuild { kPlain, kPopcount, kVector };

// Whether this processor runs `build` of loops that need nothing beyond AVX-512F in their
// vector build (the popcount build needs no more than the plain one).
bool ProcessorRuns(LoopBuild build);
// The vector build where this processor runs it, else the plain one.
LoopBuild VectorOrPlain();
