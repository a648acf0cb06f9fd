// The PNG frames sink: a folder of numbered frames and the sound as WAV.
#pragma once
#include <memory>
#include <string>

#include "host/record/frame_sink.h"

// DIR/000000.png, DIR/000001.png, … as indexed PNGs, and DIR/audio.wav.
// DIR is made when missing and its parent exists.
std::unique_ptr<FrameSink> open_png_sink(const std::string& dir, const SoundFormat& sound, std::string& error);
