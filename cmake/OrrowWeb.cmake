# The web build (the `web` preset, Debian's emscripten 3.1.6): the intro's
# libraries, the setup utility and their tests, run under node; libxmp built
# for wasm from Debian's source package (cmake/OrrowXmpWasm.cmake). No host
# front-end but the web one, when host/web is there.
#
# 3.1.6's cache is frozen: none of its ports (SDL2, zlib, libpng) can be used.
# -fexceptions on both sides: without it emscripten's setjmp wrapper takes the
# program's exit exception (a ProgramExit's code becomes 0).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# node 18 and 20 fetch the .wasm through their own fetch(), which 3.1.6's glue
# hands a bare path: with the flag off it reads the file instead.
find_program(ORROW_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ORROW_NODE};--no-experimental-fetch" CACHE STRING
    "runs the build's programs (tests, gtest discovery)" FORCE)

# orrow_node_program(<target>)
# A program that runs under node on the real file system, sees node's
# environment and gives its exit code back (the tests, the checks).
function(orrow_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/node_environment.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/node_environment.js)
endfunction()

# GoogleTest from Debian's source (libgtest-dev puts it in /usr/src), built
# here for wasm. Death tests are not there, so a test file with them is left
# out of the web build (ORROW_NATIVE_ONLY_TESTS in tests/CMakeLists.txt).
set(ORROW_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
if(ORROW_TESTS AND EXISTS ${ORROW_GTEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${ORROW_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
  set(GTest_FOUND TRUE)
endif()

include(OrrowXmpWasm)
