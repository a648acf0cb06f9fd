// ORROW.CFG as the resident player reads it: the output device, mixing rate
// and volume, the card's resources (checked, unused: there is no card) and
// the module line "FILE  /sh:PROGRAM".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class OutputDevice { stereo, mono, silence };

constexpr std::uint32_t DEFAULT_MIX_RATE = 48'000;
constexpr std::uint32_t MIN_MIX_RATE = 4'000;     // what libxmp accepts
constexpr std::uint32_t MAX_MIX_RATE = 49'170;
constexpr std::uint32_t MAX_VOLUME = 127;
constexpr const char* DEFAULT_MODULE = "morvtune.mod";
// The only program this player starts: the intro built into it.
constexpr const char* INTRO_PROGRAM = "velkorin.dat";

struct PlayerConfig {
    OutputDevice device = OutputDevice::stereo;
    std::uint32_t mix_rate = DEFAULT_MIX_RATE;
    std::uint32_t volume = MAX_VOLUME;
    std::optional<std::uint32_t> port, irq, dma;
    std::string module = DEFAULT_MODULE;  // as written, relative to the file's folder
    bool module_given = false;

    // libxmp's volume scale is 0-100.
    int libxmp_volume() const { return static_cast<int>(volume * 100 / MAX_VOLUME); }
};

struct ConfigMessages {
    std::vector<std::string> warnings;  // "FILE:LINE: ..." each
    std::string error;                  // the first error; empty when the file is good
};

// Reads the text of a configuration file; name is how messages call it.
// Settings the file does not give keep the config's values.
ConfigMessages read_player_config(std::string_view text, const std::string& name, PlayerConfig& config);

const char* device_name(OutputDevice device);
