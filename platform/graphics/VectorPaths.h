#pragma once

// Which vector paths the software device's inner loops take. Each loop has a
// baseline path (SSE2 on x86-64, plain code elsewhere) and, where the
// processor has AVX2, a wider one that gives the same bytes. Private to the
// graphics device.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TUMBLEROOT_AVX2_PATHS 1
#endif

namespace platform
{

// The wider paths are taken where the processor has AVX2, unless
// TUMBLEROOT_NO_AVX2 is set (to any value) in the environment: then the
// baseline ones run. It rules them out when a picture is in doubt, and lets
// the tests check the baseline paths on any machine. Decided once.
bool UseAvx2Paths();

} // namespace platform
