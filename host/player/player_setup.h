// What the resident player will play, from the command line and ORROW.CFG:
// the song (a module through libxmp, or the silent timing-only song), its
// format, and the sound device when the show is heard in real time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/player/module_song.h"
#include "host/player/player_config.h"
#include "host/player/song.h"

struct PlayerSetup {
    PlayerConfig config;
    std::unique_ptr<SongSource> song;
    ModuleSong* module = nullptr;          // the song, when it is a module
    std::unique_ptr<AudioDevice> device;  // after the song: closed before it
    bool audible = false;                  // samples worth recording
};

// Where the program's own data (the project's song) is: beside the
// executable's folder in the build tree, or share/orrowind once installed.
std::vector<std::string> data_folders();

using OpenAudioDevice = std::function<std::unique_ptr<AudioDevice>(std::uint32_t rate, std::uint32_t channels,
                                                                    std::string& error)>;

// What the command line asks of the player.
struct PlayerRequest {
    std::uint32_t order_ms = 0;  // not 0: the timing-only song with orders this long
    std::string config;          // the configuration named, else ORROW.CFG if there is one
    std::string module;          // the module named, else the configuration's
    bool mute = false;
    int volume = -1;  // 0-127, or -1 for the configuration's
    bool verbose = false;
    OpenAudioDevice open_device;  // empty: not heard in real time (virtual time, a recording)
};

// Fills setup. Returns -1 to go on, or the exit code to end with (its
// message printed).
int set_up_player(const PlayerRequest& request, PlayerSetup& setup);
// The device to hear a module on, when the request asks for one and the
// song is heard; a device that cannot be opened leaves the show silent, with
// a line that says so. set_up_player calls it; a caller that checks the song
// first gives set_up_player no device and calls this after.
void open_sound_device(const OpenAudioDevice& open_device, PlayerSetup& setup);
