#pragma once

// The builds of the bit-set loops: plain, with the processor's popcount instruction, or
// eight words a step with AVX-512. A program runs the best build its processor has; tests
// run each one this processor has, so that a machine without AVX-512 meets tested code.
enum class LoopBuild { kPlain, kPopcount, kVector };
