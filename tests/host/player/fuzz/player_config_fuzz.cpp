// Random ORROW.CFG text. Whatever the file holds, the reader ends, and either
// takes settings that are all within their ranges or gives one error that
// names the file and a line of it; every warning names them too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/player/player_config.h"

namespace {

const std::string NAME = "ORROW.CFG";

void require(bool ok) {
    if (!ok) std::abort();
}

// "ORROW.CFG:N: ..." with 1 <= N <= the number of lines.
bool names_a_line(const std::string& message, std::size_t lines) {
    if (message.rfind(NAME + ":", 0) != 0) return false;
    std::size_t i = NAME.size() + 1, line = 0;
    const std::size_t digits_from = i;
    while (i < message.size() && message[i] >= '0' && message[i] <= '9' && line <= lines) {
        line = line * 10 + static_cast<std::size_t>(message[i] - '0');
        ++i;
    }
    return i > digits_from && i < message.size() && message[i] == ':' && line >= 1 && line <= lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';

    PlayerConfig config;
    const ConfigMessages messages = read_player_config(text, NAME, config);
    for (const std::string& warning : messages.warnings) require(names_a_line(warning, lines));
    if (!messages.error.empty()) {
        require(names_a_line(messages.error, lines));
        return 0;
    }
    require(config.mix_rate >= MIN_MIX_RATE && config.mix_rate <= MAX_MIX_RATE);
    require(config.volume <= MAX_VOLUME);
    require(!config.port || *config.port <= 0xFFFF);
    require(!config.irq || *config.irq <= 15);
    require(!config.dma || *config.dma <= 7);
    require(!config.module.empty());

    // The same text reads the same way again.
    PlayerConfig again;
    const ConfigMessages second = read_player_config(text, NAME, again);
    require(second.error.empty() && second.warnings == messages.warnings);
    require(again.device == config.device && again.mix_rate == config.mix_rate && again.volume == config.volume &&
            again.module == config.module && again.port == config.port && again.irq == config.irq &&
            again.dma == config.dma);
    return 0;
}
