// An indexed image as an 8-bit palette PNG.
#pragma once
#include <string>

#include "host/screen/indexed_image.h"

// Writes the image; returns false (errno set) on failure. The file appears
// whole or not at all: it is written under a temporary name and renamed.
bool write_indexed_png(const std::string& path, const IndexedImage& image);
