# The level benchmark runs the game on the demo data beside the built program.
add_dependencies(${BENCH_TARGET} tumbleroot)
if(TARGET demo-data)
  add_dependencies(${BENCH_TARGET} demo-data)
endif()
target_compile_definitions(${BENCH_TARGET} PRIVATE TUMBLEROOT_GAME="$<TARGET_FILE:tumbleroot>")
