#The tests write their own movies with the Theora and Vorbis encoders.
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::THEORA PkgConfig::OGG PkgConfig::VORBIS)
