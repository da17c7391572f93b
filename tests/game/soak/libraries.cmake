# The soak drives the built game with the play scenarios' driver.
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/play/PlayDriver.cpp
                                      ${PROJECT_SOURCE_DIR}/tests/framework/graphics/ImageFixtures.cpp)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/game/play)
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
