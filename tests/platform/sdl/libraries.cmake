# These tests drive SDL directly: key codes and events pushed into its queue.
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::SDL2)
