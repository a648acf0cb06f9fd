// What the resident player will play, from the command line and ORROW.CFG:
// the song (a module through libxmp, or the silent timing-only song), its
// format, and the sound device when the show is heard in real time.
#pragma once
#include <memory>
#include <string>

#include "host/module_song.h"
#include "host/options.h"
#include "host/player_config.h"
#include "host/song.h"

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

// Fills setup. Returns -1 to go on, or the exit code to end with (its
// message printed). real_time_sound: open a device (real time, no recording).
int set_up_player(const LauncherOptions& options, bool real_time_sound, PlayerSetup& setup);
