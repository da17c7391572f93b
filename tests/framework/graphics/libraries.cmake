# Image fixtures are written with the libraries' own encoders.
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
