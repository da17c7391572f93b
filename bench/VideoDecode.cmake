# The benchmark writes its own movie with the fixture writer of the video tests.
target_sources(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/video/TheoraWriter.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/video)
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::THEORA PkgConfig::OGG PkgConfig::VORBIS)
