# The profiles file is checked with a conforming XML reader of another maker.
find_package(pugixml REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE pugixml::pugixml)
