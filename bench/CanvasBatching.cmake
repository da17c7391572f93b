# The frame of sprites is compared with SDL's own software renderer.
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::SDL2)
