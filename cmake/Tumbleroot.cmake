# Shared build settings: warnings, sanitizers and the one-library-per-layer rule.

if(TUMBLEROOT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# lld links the sanitized programs (each carries the sanitizers' runtime and
# its tables) in a fraction of the time the default linker takes. The test
# command turns it on where lld is installed.
option(TUMBLEROOT_LLD "Link with lld" OFF)
if(TUMBLEROOT_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The layers' own code (platform, framework, game) at -O1 in a debug build:
# the sanitized play scenarios, soak and level tests spend most of their
# time in it and run in about 0.7 of their time at -O0 (AddressSanitizer's
# own documentation asks for -O1 for reasonable speed), line tables still
# name file and line, and clang compiles it no slower. The tests' sources
# stay at -O0. The test command turns it on for its sanitized tree.
option(TUMBLEROOT_OPTIMISE_LAYERS "Build the layers at -O1" OFF)

# The standard headers that most sources include, parsed once per target
# (once for all the test programs, see tumbleroot_precompile_from) instead of
# once per source: they are most of what the compiler reads, and clang then
# takes a third less time (GCC gains nothing). Off by default: a
# compiler cache would not keep such objects, and a source that forgets an
# include would still build. The test command, which starts from nothing,
# turns it on for its clang tree.
option(TUMBLEROOT_PCH "Precompile the common standard headers" OFF)
function(tumbleroot_precompile target)
  if(TUMBLEROOT_PCH)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
      <fstream> <functional> <map> <memory> <set> <string> <utility> <vector> ${ARGN})
  endif()
endfunction()

# Targets built with the same options share one set of precompiled headers:
# the test programs differ only in definitions that the headers do not read
# (clang takes a definition on the command line that the headers were not
# built with, and refuses only one that differs).
function(tumbleroot_precompile_from target owner)
  if(TUMBLEROOT_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# A source compiled with options of its own (an optimised inner loop in a debug
# build) cannot use headers precompiled with the target's: clang refuses them.
function(tumbleroot_precompile_only_alike)
  if(NOT TUMBLEROOT_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source ${sources})
      get_source_file_property(options ${source} DIRECTORY ${folder} COMPILE_OPTIONS)
      if(options)
        set_source_files_properties(${source} DIRECTORY ${folder} PROPERTIES
                                    SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

function(tumbleroot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 reports -Wrestrict inside libstdc++'s own std::basic_string::insert
  # when optimising (a known false positive of that release), which would
  # stop optimised builds with -Werror for code that is correct.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(TUMBLEROOT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A layer is one static library made of every source file below its folder, so
# adding a class means adding its two files and nothing else.
function(tumbleroot_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${folder}/*.cpp ${folder}/*.c)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
  if(sources)
    tumbleroot_warnings(${target})
    tumbleroot_precompile(${target})
    if(TUMBLEROOT_OPTIMISE_LAYERS)
      target_compile_options(${target} PRIVATE -O1)
    endif()
  endif()
  set(TUMBLEROOT_LAYER_SCOPE ${scope} PARENT_SCOPE)
endfunction()
