// A WAV file of signed 16-bit samples, written as they come; its sizes are
// filled in when it is closed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class WavFile {
public:
    // Null (errno set) when the file cannot be made.
    static std::unique_ptr<WavFile> create(const std::string& path, std::uint32_t rate, std::uint32_t channels);
    ~WavFile();
    // frames × channels interleaved samples; false (errno set) on a failed write.
    bool append(const std::int16_t* samples, std::size_t frames);
    bool close();
    const std::string& path() const { return path_; }

private:
    WavFile(std::FILE* file, std::string path, std::uint32_t channels)
        : file_(file), path_(std::move(path)), channels_(channels) {}
    bool write_header();

    std::FILE* file_;
    std::string path_;
    std::uint32_t channels_;
    std::uint32_t rate_ = 0;
    std::uint64_t data_bytes_ = 0;
};
