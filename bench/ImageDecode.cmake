# Google Benchmark, and the libraries' own readers and writers for the
# comparison and the generated images.
find_package(benchmark REQUIRED)
target_sources(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/graphics/ImageFixtures.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/framework/graphics)
target_link_libraries(${BENCH_TARGET} PRIVATE benchmark::benchmark PNG::PNG JPEG::JPEG ZLIB::ZLIB)
