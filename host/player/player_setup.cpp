/*
 * Decides which song the show plays and fills a PlayerSetup with it. set_up_player either takes
 * the timing-only song at once, or reads the configuration, lays the command line's settings over
 * it, finds and loads the module, and last tries the sound device. A result of -1 means go on;
 * zero or more is an exit code whose message has been said. A configuration or module that a
 * search does not find leaves defaults or a silent song, but one named in the request, or found
 * and unusable, ends the run.
 */
#include "host/player/player_setup.h"

#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>

#include "host/files/file_paths.h"
#include "host/files/say.h"
#include "platform/exit_codes.h"

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    // An absolute name ignores the folder, so a configuration can point at a module elsewhere.
    if (!name.empty() && name[0] == '/') return name;
    return folder == "." ? name : folder + "/" + name;
}

std::string executable_folder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the string is built from the length it returned.
    return folder_of(std::string(buffer, static_cast<std::size_t>(n)));
}

// ORROW.CFG is a few hundred bytes; more is not a configuration.
constexpr std::size_t MAX_CONFIG_BYTES = 64 * 1024;

// The configuration file: the one named, else ORROW.CFG (any case, as DOS
// names are) in the current folder, else none. Empty when there is none.
// One there that is no file (a folder, a device) is passed over, as none.
std::string config_path(const PlayerRequest& o) {
    // Returned unchecked: a named file that is missing then fails in read_config instead of
    // falling back to defaults.
    if (!o.config.empty()) return o.config;
    for (const char* name : {"ORROW.CFG", "orrow.cfg", "Orrow.cfg"}) {
        if (is_file(name)) return name;
        struct stat st {};
        if (o.verbose && lstat(name, &st) == 0) say("player: %s here is not a file: not read\n", name);
    }
    return {};
}

int read_config(const PlayerRequest& o, PlayerConfig& config, std::string& path) {
    path = config_path(o);
    // No file is not an error: config keeps the values it came with.
    if (path.empty()) return -1;
    std::string text, error;
    if (!read_small_file(path, MAX_CONFIG_BYTES, text, error)) {
        say("cannot read the player configuration %s: %s\n", path.c_str(), error.c_str());
        return EXIT_FAILED;
    }
    const ConfigMessages messages = read_player_config(text, path, config);
    // Warnings are said before the error is looked at, so they appear even when the file is
    // rejected.
    for (const std::string& warning : messages.warnings) say("warning: %s\n", warning.c_str());
    if (!messages.error.empty()) {
        say("%s\n", messages.error.c_str());
        return EXIT_FAILED;
    }
    return -1;
}

void say_settings(const PlayerConfig& c, const std::string& config, const std::string& module) {
    say("player: configuration %s\n", config.empty() ? "(none: defaults)" : config.c_str());
    say("player: %s at %u Hz, volume %u of 127 (libxmp %d)\n", device_name(c.device),
                 c.mix_rate, c.volume, c.libxmp_volume());
    if (c.port) say("player: port $%X (no card: unused)\n", *c.port);
    if (c.irq) say("player: IRQ %u (no card: unused)\n", *c.irq);
    if (c.dma) say("player: DMA %u (no card: unused)\n", *c.dma);
    say("player: module %s\n", module.c_str());
}

}  // namespace

std::vector<std::string> data_folders() {
    const std::string exe = executable_folder();
    if (exe.empty()) return {};
    const std::string prefix = folder_of(exe);
    // Keeps a program in /bin from yielding "//data". One in /usr/bin yields /usr/data and
    // /usr/share/orrowind.
    const std::string base = prefix == "/" ? "" : prefix;
    return {base + "/data", base + "/share/orrowind"};
}

int set_up_player(const PlayerRequest& o, PlayerSetup& setup) {
    // This song needs neither configuration nor module, so both are skipped and a bad ORROW.CFG
    // cannot stop the run.
    if (o.order_ms != 0) {
        setup.song = std::make_unique<TimingSong>(o.order_ms);
        return -1;
    }
    std::string config_file;
    if (const int code = read_config(o, setup.config, config_file); code >= 0) return code;
    PlayerConfig& c = setup.config;
    // The request's settings go on after the file is read, so they win over it.
    if (o.mute) c.device = OutputDevice::silence;
    if (o.volume >= 0) c.volume = static_cast<std::uint32_t>(o.volume);

    std::string module_path = o.module;
    if (module_path.empty()) {
        // Beside the configuration, then in the program's data folders.
        std::vector<std::string> folders{config_file.empty() ? "." : folder_of(config_file)};
        // Added last, so a module beside the configuration is preferred to the program's own.
        for (const std::string& d : data_folders()) folders.push_back(d);
        std::string where;
        for (const std::string& folder : folders) {
            const std::string candidate = joined(folder, c.module);
            // Whatever is there by that name is the module, as --module would take it.
            struct stat st {};
            // The first match ends the search even if it cannot be played: the load below then
            // fails the run, and later folders are not tried.
            if (stat(candidate.c_str(), &st) == 0) {
                module_path = candidate;
                break;
            }
            where += (where.empty() ? "" : ", ") + folder;
        }
        // Reached only when the request named no module; a named one that is missing fails at
        // file_problem instead.
        if (module_path.empty()) {
            say("no module %s in %s: the show runs silent on the timing-only song\n",
                         c.module.c_str(), where.c_str());
            setup.song = std::make_unique<TimingSong>(SHOW_ORDER_MS);
            return -1;
        }
    }
    if (o.verbose) say_settings(c, config_file, module_path);

    const ModuleSettings settings{c.mix_rate, c.device == OutputDevice::mono, c.libxmp_volume()};
    std::string error = file_problem(module_path);
    // The load is tried only if file_problem found nothing; both report through the same error
    // text.
    std::unique_ptr<ModuleSong> module = error.empty() ? ModuleSong::load(module_path, settings, error) : nullptr;
    if (!module) {
        say("cannot play the module %s: %s\n", module_path.c_str(), error.c_str());
        return EXIT_FAILED;
    }
    if (o.verbose) {
        module->set_order_log([](unsigned order, unsigned row, int ms, std::uint64_t heard_ms) {
            say("player: order %u (row %u) at %d.%03d s, heard from %llu.%03llu s\n",
                         order, row, ms / 1000, ms % 1000, static_cast<unsigned long long>(heard_ms / 1000),
                         static_cast<unsigned long long>(heard_ms % 1000));
        });
    }
    setup.audible = c.device != OutputDevice::silence;
    // The plain pointer is taken before the move empties the local one; setup.song owns the module
    // from then on.
    setup.module = module.get();
    setup.song = std::move(module);
    // Comes last because it returns at once unless module and audible are already set.
    open_sound_device(o.open_device, setup);
    return -1;
}

void open_sound_device(const OpenAudioDevice& open_device, PlayerSetup& setup) {
    // A device already open is kept, so a second call changes nothing.
    if (!setup.module || !setup.audible || !open_device || setup.device) return;
    std::string error;
    setup.device = open_device(setup.config.mix_rate, setup.module->channels(), error);
    if (setup.device) {
        setup.module->use_device(setup.device.get());
    } else {
        say("no sound device (%s): the show goes on silent\n", error.c_str());
    }
}
