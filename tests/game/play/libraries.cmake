# Reviewed pictures are written with libpng through the image fixtures.
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/graphics/ImageFixtures.cpp)
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
