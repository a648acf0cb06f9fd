// A DOS program starts with its standard handles open; a Linux process may
// not, and then the first file it creates takes descriptor 0, 1 or 2 and gets
// whatever the program prints. Both programs call open_standard_handles
// before they create a file. Text that is lost on a full or closed standard
// output is an error of the run, so writes to it are checked.
#pragma once
#include <cstdio>
#include <string_view>

namespace sys {

// Opens /dev/null on each of descriptors 0 to 2 that is closed, against the
// grain (standard input for writing, the outputs for reading), so that using
// it fails with an error instead of vanishing. False, with errno set, when
// one could not be opened.
bool open_standard_handles();

// Writes text to out and flushes it: 0 when all of it left, else the errno
// (EIO when the stream kept none).
int write_checked(std::FILE* out, std::string_view text);

// Writes text to standard output and flushes it. The first failure is kept
// for standard_output_error; nothing more is written after it.
void write_standard_output(std::string_view text);
// Ends the line the program's last text left open (the intro's "not
// found" has no line end), so that the shell's prompt starts a line of its
// own; only on a terminal, where the line end is not part of the output.
void end_terminal_line();
// The errno of the first write to standard output that failed, or of the
// final flush of what stdio still holds; 0 when everything left.
int standard_output_error();

}  // namespace sys
