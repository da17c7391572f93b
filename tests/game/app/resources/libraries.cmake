# The tests write their own Ogg Vorbis files with the encoder.
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::VORBIS PkgConfig::OGG)
