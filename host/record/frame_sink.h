// Where a recording goes: the recorder hands each sink whole frames and the
// sound between them, and the sink says when it can take no more.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/screen/indexed_image.h"

// The recording's sound: none (channels 0), or signed 16-bit interleaved.
struct SoundFormat {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Frames a second of the file; the recorder sends exactly these.
    virtual std::uint32_t frame_rate() const = 0;
    // The sound that plays from the previous frame's time on (frames × channels samples).
    virtual bool write_sound(const std::int16_t* samples, std::size_t frames) = 0;
    // Takes one 640 × 400 frame; false (with the reason printed) when it can take no more.
    virtual bool write_frame(const IndexedImage& frame) = 0;
    // Ends the recording; false when the file is not complete.
    virtual bool close() = 0;
    // After a failure: removes what cannot be played or says what is left.
    virtual void discard(std::uint64_t frames_written) = 0;
    virtual std::string where() const = 0;
    // Once closed: how many of the counted frames the file holds (a file
    // joined from pieces may hold fewer).
    virtual std::uint64_t frames_in_file(std::uint64_t counted) const { return counted; }
};
