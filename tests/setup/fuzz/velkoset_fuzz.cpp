// Random console input through the whole dialogue. Whatever is typed, the
// program ends, either with exit code 0 and a complete ORROW.CFG of one of
// the known shapes, or with 1 and the earlier file untouched; no temporary
// file stays behind. Endless loops show up as libFuzzer timeouts.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "setup/dialogue.h"

namespace {

// Does not match COMPLETE_FILE, so a kept file cannot pass for a new one.
const std::string OLD_FILE = "; an earlier configuration\r\n";

// A port is a lone 0 or one to four hex digits without a leading zero: 240 matches, 0240 does not.
// The IRQ runs from 0 to 15 and DMA from 0 to 7. The silent card takes one of two fixed port and
// IRQ pairs, or a blank line in their place.
const std::regex COMPLETE_FILE(
    R"(; Iguana's DemoVT config file for Orrowind - Final version\.\r\n\r\n)"
    R"((/d:gus \r\n/port:\$(0|[1-9A-Fa-f][0-9A-Fa-f]{0,3})\r\n/irq:([0-9]|1[0-5])\r\n)"
    R"(|/d:dma-sb-(stereo|mono) \r\n/port:\$(0|[1-9A-Fa-f][0-9A-Fa-f]{0,3})\r\n/irq:([0-9]|1[0-5])\r\n)"
    R"(/dma:[0-7]\r\n/f:22050\r\n)"
    R"(|/d:Silence \r\n(/port:\$3f8\r\n/irq:4\r\n|/port:\$2f8\r\n/irq:3\r\n|\r\n)))"
    R"(/v:127\r\n\r\nmorvtune\.mod  /sh:velkorin\.dat\r\n\r\n; End of config file)");

std::FILE* console_out = nullptr;
// A writable array, because mkdtemp puts the real name over the X's; the cleanup then uses that
// name.
char scratch_folder[] = "/tmp/velkoset-fuzz-XXXXXX";

// rmdir takes only an empty folder, so the file goes first.
void remove_scratch_folder() {
    std::remove("ORROW.CFG");
    rmdir(scratch_folder);
}

// A missing file reads as empty, which is neither OLD_FILE nor a complete file, so its loss is a
// fault with exit code 0 as well as 1.
std::string read_config() {
    std::string bytes;
    if (std::FILE* f = std::fopen("ORROW.CFG", "rb")) {
        for (int c = std::getc(f); c != EOF; c = std::getc(f)) bytes.push_back(static_cast<char>(c));
        std::fclose(f);
    }
    return bytes;
}

// Leaves out "." and ".."; with ORROW.CFG alone in the folder the result is 1.
int folder_entries() {
    int n = 0;
    DIR* d = opendir(".");
    while (const dirent* e = readdir(d)) n += e->d_name[0] == '.' && (e->d_name[1] == '\0' || e->d_name[1] == '.') ? 0 : 1;
    closedir(d);
    return n;
}

// The abort is what makes libFuzzer report the input as a crash.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "velkoset fuzz: %s\n", what);
    std::abort();
}

}  // namespace

// The file names used here are relative, so the process has to stay in the scratch folder from
// here on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (mkdtemp(scratch_folder) == nullptr || chdir(scratch_folder) != 0) fault("no scratch folder");
    std::atexit(remove_scratch_folder);
    console_out = std::fopen("/dev/null", "w");
    return 0;
}

// The earlier file is laid down anew before each input, so that no result depends on the input
// before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen("ORROW.CFG", "wb")) {
        std::fputs(OLD_FILE.c_str(), f);
        std::fclose(f);
    }
    // Empty input comes from /dev/null, which ends at once, since fmemopen may refuse a size of 0.
    // Mode "r" keeps the stream from writing to data despite the cast.
    std::FILE* in = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "r") : std::fopen("/dev/null", "r");
    const char* argv[] = {"velkoset", nullptr};
    const int code = velkoset_main(1, argv, in, console_out, console_out);
    std::fclose(in);

    const std::string config = read_config();
    if (code == 1 && config != OLD_FILE) fault("a broken-off dialogue changed ORROW.CFG");
    if (code == 0 && !std::regex_match(config, COMPLETE_FILE)) fault("ORROW.CFG is not a complete file");
    if (code != 0 && code != 1) fault("unexpected exit code");
    if (folder_entries() != 1) fault("a temporary file stayed behind");
    return 0;
}
