# The generator tests run the program itself and read its archives, sounds and movies.
add_dependencies(${TEST_TARGET} make-demo-data demo-data)
target_link_libraries(${TEST_TARGET} PRIVATE demo_data_writer PkgConfig::MINIZIP PNG::PNG)
target_compile_definitions(${TEST_TARGET} PRIVATE
  MAKE_DEMO_DATA_PROGRAM="$<TARGET_FILE:make-demo-data>"
  DEMO_DATA_INPUTS="${PROJECT_SOURCE_DIR}/data")

# The full run starts the built game on the generated data.
add_dependencies(${TEST_TARGET} tumbleroot)
target_compile_definitions(${TEST_TARGET} PRIVATE TUMBLEROOT_GAME="$<TARGET_FILE:tumbleroot>")
