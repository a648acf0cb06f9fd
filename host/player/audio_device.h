// Where a live song is heard: a sound device whose own thread asks the song
// for samples. The player knows only this; the SDL device is the window's.
#pragma once
#include <cstdint>

class ModuleSong;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // From now on the device's callback fills from the song.
    virtual void play(ModuleSong& song) = 0;
    virtual std::uint32_t buffer_frames() const = 0;
};
