# The sprites come from the helpers shared with the SDL comparison.
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::SDL2)
