// Scripted keys: "T:KEY,T:KEY,…", each KEY pressed at T ms after the first
// order shown (the show's start, or --start-order's order) and released
// KEY_HOLD_MS later, as PC set-1 scan codes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/screen/key_codes.h"

struct ScanSequence {
    std::vector<std::uint8_t> make;
    std::vector<std::uint8_t> release;
};

struct ScriptedKey {
    std::uint64_t t_ms;
    ScanSequence codes;
};

// KEY: a key of the PC keyboard by name (see key_codes_by_name), any case.
std::optional<ScanSequence> scan_codes_for(const std::string& key);
// Returns an error message, or an empty string when the whole script parsed.
std::string parse_key_script(const std::string& script, std::vector<ScriptedKey>& keys);
