// The intro's static areas (its state records, buffers, tables, models and
// the scenes' object lists) as the program is loaded: put back before the
// program runs again from its start, so that the run is that of a fresh
// process.
#pragma once
#include <cstdint>
#include <vector>

class IntroImage {
public:
    // Copies the areas as they are now: before the first run, or at a
    // heartbeat for a snapshot of the show.
    void capture();
    void restore() const;
    std::size_t bytes() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};
