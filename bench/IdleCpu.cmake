# The idle benchmark runs the built game on the demo data beside it, and a
# bare SDL loop of its own as the peer.
add_dependencies(${BENCH_TARGET} tumbleroot)
if(TARGET demo-data)
  add_dependencies(${BENCH_TARGET} demo-data)
endif()
target_compile_definitions(${BENCH_TARGET} PRIVATE TUMBLEROOT_GAME="$<TARGET_FILE:tumbleroot>")
target_link_libraries(${BENCH_TARGET} PRIVATE PkgConfig::SDL2)

# Loaded into the measured game: counts its frames and the pictures it shows,
# and clicks once where a screen is only opened by a click.
add_library(idle_shown_pictures SHARED ${CMAKE_CURRENT_SOURCE_DIR}/idle/ShownPictures.cpp)
target_link_libraries(idle_shown_pictures PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
tumbleroot_warnings(idle_shown_pictures)
add_dependencies(${BENCH_TARGET} idle_shown_pictures)
target_compile_definitions(${BENCH_TARGET}
                           PRIVATE TUMBLEROOT_IDLE_SHIM="$<TARGET_FILE:idle_shown_pictures>")
