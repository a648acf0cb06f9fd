/*
 * Writes 16-bit PCM sound behind a header whose sizes are known only at the end. Creating the file
 * writes a header for no data, appending adds samples and counts their bytes, and closing goes
 * back to write the header again with the final count.
 */
#include "host/record/wav_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The canonical 44-byte header of a PCM WAV file.
struct WavHeader {
    char riff[4];
    std::uint32_t riff_size;
    char wave[4];
    char fmt[4];
    std::uint32_t fmt_size;
    std::uint16_t format;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint32_t byte_rate;
    std::uint16_t block_align;
    std::uint16_t bits;
    char data[4];
    std::uint32_t data_size;
};
// The struct is written as raw bytes, so padding would shift the fields.
static_assert(sizeof(WavHeader) == 44);

// riff_size counts the 36 header bytes after it plus the data, and this cap keeps that sum within
// 32 bits.
constexpr std::uint64_t MOST_DATA_BYTES = 0xFFFFFFFFu - 36;

}  // namespace

std::unique_ptr<WavFile> WavFile::create(const std::string& path, std::uint32_t rate, std::uint32_t channels) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<WavFile> wav(new WavFile(file, path, channels));
    wav->rate_ = rate;
    if (!wav->write_header()) return nullptr;
    return wav;
}

WavFile::~WavFile() { close(); }

// Little-endian fields, as on every machine this runs on.
bool WavFile::write_header() {
    // Past the cap the samples still go to the file, but the sizes stay at the cap.
    const auto data = static_cast<std::uint32_t>(std::min(data_bytes_, MOST_DATA_BYTES));
    WavHeader h{};
    std::memcpy(h.riff, "RIFF", 4);
    h.riff_size = 36 + data;
    std::memcpy(h.wave, "WAVE", 4);
    std::memcpy(h.fmt, "fmt ", 4);
    h.fmt_size = 16;
    h.format = 1;  // PCM
    h.channels = static_cast<std::uint16_t>(channels_);
    h.rate = rate_;
    // For stereo at 44,100 Hz this is 176,400 bytes a second, in blocks of 4.
    h.byte_rate = rate_ * channels_ * 2;
    h.block_align = static_cast<std::uint16_t>(channels_ * 2);
    h.bits = 16;
    std::memcpy(h.data, "data", 4);
    h.data_size = data;
    // This leaves the position at byte 44, where the first samples go.
    return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(&h, sizeof h, 1, file_) == 1;
}

bool WavFile::append(const std::int16_t* samples, std::size_t frames) {
    if (!file_) return false;
    const std::size_t count = frames * channels_;
    data_bytes_ += count * 2;
    return std::fwrite(samples, 2, count, file_) == count;
}

bool WavFile::close() {
    // The destructor closes again after an explicit close, which then does nothing and returns
    // true.
    if (!file_) return true;
    bool ok = std::fflush(file_) == 0 && write_header();
    // fclose comes first in the condition so that the file is closed even after a failed header.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}
