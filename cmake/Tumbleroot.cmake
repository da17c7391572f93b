# Shared build settings: warnings, sanitizers and the one-library-per-layer rule.

if(TUMBLEROOT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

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
  endif()
  set(TUMBLEROOT_LAYER_SCOPE ${scope} PARENT_SCOPE)
endfunction()
