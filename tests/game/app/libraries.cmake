# The video scene tests write their own movies with the Theora encoder.
target_sources(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/video/TheoraWriter.cpp)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::THEORA PkgConfig::OGG PkgConfig::VORBIS)
# The profiles file is checked with a conforming XML reader of another maker.
find_package(pugixml REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE pugixml::pugixml)
