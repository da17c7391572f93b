# The device tests read back the PNG files the device writes.
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG)
