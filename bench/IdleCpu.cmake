# The idle benchmark runs the built game on the demo data beside it, and a
# bare SDL loop of its own as the peer.
add_dependencies(${BENCH_TARGET} tumbleroot)
if(TARGET demo-data)
  add_dependencies(${BENCH_TARGET} demo-data)
endif()
target_compile_definitions(${BENCH_TARGET} PRIVATE TUMBLEROOT_GAME="$<TARGET_FILE:tumbleroot>")
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::SDL2)
