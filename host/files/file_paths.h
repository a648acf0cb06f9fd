// Small questions about files and paths, asked by the player's search, the
// recorder and its pieces alike.
#pragma once
#include <string>

bool is_file(const std::string& path);
// A regular file with something in it: what ffmpeg made, if it made anything.
bool non_empty_file(const std::string& path);
// The folder of a path ("." for a bare name) and the name without its folder.
std::string folder_of(const std::string& path);
std::string base_name(const std::string& path);
