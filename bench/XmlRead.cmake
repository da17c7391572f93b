# pugixml is the yardstick of the XML reader; it is linked to this benchmark only.
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::PUGIXML)
