# orrow_library(<name> [DEPS <targets>...])
# One library per folder, made of the folder's .cpp files; the targets it
# links are the only ones its code may use.
function(orrow_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orrow_test(<area> [LIBS <targets>...])
# One GoogleTest program per tests/<area> folder, every .cpp file in it.
function(orrow_test area)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${area} ${sources})
  target_link_libraries(test_${area} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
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
