// Scripted CPU events: "N@T,N@T,…", event N (0–7) raised at T ms after the
// first order shown, as --keys counts its times.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScriptedFault {
    std::uint64_t t_ms;
    std::uint8_t vector;
};

// Returns an error message, or an empty string when the whole script parsed.
std::string parse_fault_script(const std::string& script, std::vector<ScriptedFault>& faults);
