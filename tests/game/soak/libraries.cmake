# The soak drives the built game with the play scenarios' driver.
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/play/PlayDriver.cpp
                                      ${PROJECT_SOURCE_DIR}/tests/framework/graphics/ImageFixtures.cpp)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/play)
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
# Each level draws a thousand frames: the pixel loops run unchecked, the game
# under the sanitizers.
tumbleroot_unchecked_pixels(${TEST_TARGET})
