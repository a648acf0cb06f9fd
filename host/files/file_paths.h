// Small questions about files and paths, asked by the player's search, the
// screenshots, the recorder and its pieces, and the launcher alike.
#pragma once
#include <cstddef>
#include <string>

bool is_file(const std::string& path);
// Why path is no regular file to open ("" when it is): the system's reason,
// or what it is (a folder, a FIFO, a device). Asked without opening it, so
// a FIFO with no writer does not wait.
std::string file_problem(const std::string& path);
// A regular file with something in it: what ffmpeg made, if it made anything.
bool non_empty_file(const std::string& path);
// The folder of a path ("." for a bare name) and the name without its folder.
std::string folder_of(const std::string& path);
std::string base_name(const std::string& path);
// A folder for output files: made when missing and its parent exists;
// false with the reason otherwise.
bool make_output_folder(const std::string& dir, std::string& error);
// The whole of a small file, at most limit bytes: false with the reason
// (the system's, or that it is a folder, a FIFO or a socket, or longer than
// limit) otherwise. A device is read as a file is, and stops at limit too.
bool read_small_file(const std::string& path, std::size_t limit, std::string& text, std::string& error);
// The full path of a program found on PATH, or an empty string.
std::string find_on_path(const std::string& program);
