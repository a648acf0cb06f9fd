// ORROW.CFG is written whole or not at all. The text goes to a temporary file
// in the same folder, with the CR LF line ends of a DOS text file, and is
// renamed onto ORROW.CFG only after every write, flush, sync and close has
// succeeded. Ctrl+C or a termination signal while the temporary file exists
// removes it and ends the program with exit code 1, the old ORROW.CFG intact.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

constexpr const char* CONFIG_NAME = "ORROW.CFG";

// Creates the temporary file. False, with "Cannot open input file." and a
// line naming the file and the reason on err, when the folder cannot be
// written, or ORROW.CFG exists and could not be opened for writing.
bool config_open(std::FILE* err);
// Appends text; each line feed reaches the file as CR LF. A failure is kept
// and reported by config_commit.
void config_write(std::string_view text);
// Puts the finished file in place. False, with a one-line message on err and
// the temporary file removed, when any step failed.
bool config_commit(std::FILE* err);
// Removes the temporary file; ORROW.CFG stays as it was.
void config_abandon();
// ORROW.CFG's full path, for messages; its name alone when the current
// folder cannot be named (it was removed, say).
std::string config_path();
