# The resource manager's tests decode real image files, written with the
# image fixtures of the graphics tests (libpng and libjpeg encoders).
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../graphics/ImageFixtures.cpp)
target_include_directories(${TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../graphics)
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
