// A DOS program starts with its standard handles open; a Linux process may
// not, and then the first file it creates takes descriptor 0, 1 or 2 and gets
// whatever the program prints. Both programs call this before they create a
// file.
#pragma once

namespace pc {

// Opens /dev/null on each of descriptors 0 to 2 that is closed, against the
// grain (standard input for writing, the outputs for reading), so that using
// it fails with an error instead of vanishing. False, with errno set, when
// one could not be opened.
bool open_standard_handles();

}  // namespace pc
