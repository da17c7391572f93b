# Image fixtures are written with the libraries' own encoders; animation
# archives with minizip's zip writer.
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB PkgConfig::MINIZIP)
