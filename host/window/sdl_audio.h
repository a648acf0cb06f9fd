// An SDL2 audio device opened for the song's format (SDL converting for the
// hardware), paused until the song goes live.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/player/audio_device.h"

// Null, with SDL's reason, when no device opens.
std::unique_ptr<AudioDevice> open_sdl_audio(std::uint32_t rate, std::uint32_t channels, std::string& error);
