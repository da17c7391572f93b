# The headless run starts the built game beside its demo data.
add_dependencies(${TEST_TARGET} tumbleroot)
if(TARGET demo-data)
  add_dependencies(${TEST_TARGET} demo-data)
endif()
target_compile_definitions(${TEST_TARGET} PRIVATE
  TUMBLEROOT_GAME="$<TARGET_FILE:tumbleroot>")
