// The package's version, set once as the project's version in the top
// CMakeLists.txt; both programs name it beside their own texts' versions.
#pragma once

#ifndef ORROW_PACKAGE_VERSION
#error "ORROW_PACKAGE_VERSION comes from the build: the project's version"
#endif

// "NAME TEXT-VERSION (orrowind PACKAGE-VERSION)\n", what --version prints.
#define ORROW_VERSION_LINE(program_and_version) program_and_version " (orrowind " ORROW_PACKAGE_VERSION ")\n"
