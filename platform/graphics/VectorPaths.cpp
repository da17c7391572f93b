#include "platform/graphics/VectorPaths.h"

#include <cstdlib>

namespace platform
{

bool UseAvx2Paths()
{
#if defined(TUMBLEROOT_AVX2_PATHS)
    // Asked for by the static tables of the inner loops, which may be made
    // before the constructors that would ready the processor checks.
    static const bool use = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && std::getenv("TUMBLEROOT_NO_AVX2") == nullptr;
    }();
    return use;
#else
    return false;
#endif
}

} // namespace platform
