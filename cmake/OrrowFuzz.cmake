# libFuzzer targets need clang with libFuzzer; the rest of the build may use
# any compiler, so each target is compiled by a command of its own, and left
# out when no such clang is found.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(ORROW_FUZZ_CXX ${CMAKE_CXX_COMPILER})
else()
  find_program(ORROW_FUZZ_CXX NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14)
endif()
if(ORROW_FUZZ_CXX AND NOT DEFINED ORROW_HAVE_LIBFUZZER)
  execute_process(
    COMMAND ${ORROW_FUZZ_CXX} -fsanitize=fuzzer -x c++ -o ${CMAKE_BINARY_DIR}/fuzz_probe -
    INPUT_FILE ${CMAKE_SOURCE_DIR}/cmake/fuzz_probe.cpp
    RESULT_VARIABLE probe_failed OUTPUT_QUIET ERROR_QUIET)
  if(probe_failed)
    set(ORROW_HAVE_LIBFUZZER OFF CACHE INTERNAL "")
  else()
    set(ORROW_HAVE_LIBFUZZER ON CACHE INTERNAL "")
  endif()
endif()

# orrow_fuzz_target(<name> SOURCES <files>... DICT <file>)
# Builds <name> from the sources and the folder's <name>.cpp, and adds a
# short, bounded run of it as a test; longer runs by hand.
function(orrow_fuzz_target name)
  cmake_parse_arguments(ARG "" "DICT" "SOURCES" ${ARGN})
  if(NOT ORROW_HAVE_LIBFUZZER)
    message(STATUS "No clang with libFuzzer: the fuzz target ${name} is skipped")
    return()
  endif()
  set(binary ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(main ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  add_custom_command(
    OUTPUT ${binary}
    COMMAND ${ORROW_FUZZ_CXX} -std=c++20 -O1 -g -Wall -Wextra -Wconversion -Wshadow
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR} "-DORROW_PACKAGE_VERSION=\"${PROJECT_VERSION}\""
            ${ARG_SOURCES} ${main} -o ${binary}
    DEPENDS ${ARG_SOURCES} ${main}
    COMMENT "Building the fuzz target ${name} with ${ORROW_FUZZ_CXX}"
    VERBATIM)
  add_custom_target(${name}_target ALL DEPENDS ${binary})
  add_test(NAME ${name}
    COMMAND ${binary} -runs=20000 -max_total_time=10 -timeout=5 -dict=${ARG_DICT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
