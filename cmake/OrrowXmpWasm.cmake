# libxmp for wasm, built once into the build folder from Debian's source
# package (scripts/web-libxmp, which returns at once when its build is there
# with its options) and used as the imported target xmp_wasm.
# libxmp 4.5's xmp.h includes <emscripten.h> inside its extern "C": include
# <emscripten.h> before it.
set(ORROW_XMP_WASM_DIR ${CMAKE_BINARY_DIR}/libxmp-wasm)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-libxmp ${ORROW_XMP_WASM_DIR}
                RESULT_VARIABLE xmp_result)
if(NOT xmp_result EQUAL 0)
  message(FATAL_ERROR "libxmp for wasm could not be built (see ${ORROW_XMP_WASM_DIR})")
endif()
add_library(xmp_wasm STATIC IMPORTED GLOBAL)
set_target_properties(xmp_wasm PROPERTIES
  IMPORTED_LOCATION ${ORROW_XMP_WASM_DIR}/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${ORROW_XMP_WASM_DIR}/include)
