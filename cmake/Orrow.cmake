# orrow_library(<name> [DEPS <targets>...] [WITHOUT <files>...])
# One library per folder, made of the folder's .cpp files (but those named
# in WITHOUT, for a build that lacks what they need); the targets it
# links are the only ones its code may use. Its include path is the tree's
# root, from which every project include is written, and whatever its DEPS
# bring: a folder that does not link SDL2, libpng or libxmp cannot include
# <SDL.h>. That a folder includes only the folders it links (the root's
# headers are all on every path) is checked by scripts/check-layers.
function(orrow_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;WITHOUT" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(file ${ARG_WITHOUT})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# orrow_test(<area> [LIBS <targets>...] [PROGRAMS <executables>...])
# One GoogleTest program per tests folder, every .cpp file in it (in the web
# build those of ORROW_NATIVE_ONLY_TESTS left out, run under node). Each of
# PROGRAMS is built first and its path given to the tests as <NAME>_PATH
# (VELKORIN_PATH for velkorin): the tests that run the programs themselves.
function(orrow_test area)
  cmake_parse_arguments(ARG "" "" "LIBS;PROGRAMS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ORROW_NATIVE_ONLY_TESTS)
    list(REMOVE_ITEM sources ${ORROW_NATIVE_ONLY_TESTS})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${area} ${sources})
  target_include_directories(test_${area} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(test_${area} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(EMSCRIPTEN)
    orrow_node_program(test_${area})
  endif()
  foreach(program ${ARG_PROGRAMS})
    string(TOUPPER ${program} name)
    target_compile_definitions(test_${area} PRIVATE ${name}_PATH="$<TARGET_FILE:${program}>")
    add_dependencies(test_${area} ${program})
  endforeach()
  # NO_PRETTY_VALUES: a test's name is its GoogleTest name, without the bytes
  # of its parameter behind it.
  gtest_discover_tests(test_${area} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "ORROW_SOURCE_DIR=${CMAKE_SOURCE_DIR};ORROW_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(orrow_subdirectories)
  file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${areas})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
