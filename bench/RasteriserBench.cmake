# The comparison draws the same sprites through SDL's own software renderer.
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::SDL2)
