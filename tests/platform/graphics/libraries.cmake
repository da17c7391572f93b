# The device tests read back the PNG files the device writes, and the
# pictures a window was sent from its own surface.
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::SDL2)
