# Reviewed pictures are written with libpng through the image fixtures.
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/graphics/ImageFixtures.cpp)
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
# Every scenario draws hundreds of frames: the pixel loops run unchecked, the
# game under the sanitizers.
tumbleroot_unchecked_pixels(${TEST_TARGET})
