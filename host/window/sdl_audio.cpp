/*
 * Plays a song through an SDL device that asks for samples when it needs them. open_sdl_audio()
 * opens the device paused, play() gives it the song and lets it run, and SDL's audio thread then
 * calls callback() to fill its buffers. The song pointer is shared by both threads and changes
 * only under the device lock. The song has to live until the device is closed.
 */
#include "host/window/sdl_audio.h"

#include <SDL.h>

#include <cstring>

#if ORROW_ALSA
#include <alsa/asoundlib.h>
#endif

#include "host/player/module_song.h"

namespace {

class SdlAudio final : public AudioDevice {
public:
    ~SdlAudio() override;
    void play(ModuleSong& song) override;
    std::uint32_t buffer_frames() const override { return buffer_frames_; }

    static void callback(void* user, std::uint8_t* stream, int len);
    std::uint32_t id_ = 0;
    std::uint32_t buffer_frames_ = 0;
    std::uint32_t channels_ = 2;
    ModuleSong* song_ = nullptr;
};

#if ORROW_ALSA
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}
#endif

// The sound libraries write their own errors to standard error (ALSA a line
// for each step of its search for a card); SDL's error string says enough,
// in the one line the player prints.
void quiet_sound_libraries() {
#if ORROW_ALSA
    snd_lib_error_set_handler(alsa_quiet);
#endif
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_LOG_PRIORITY_CRITICAL);
}

}  // namespace

std::unique_ptr<AudioDevice> open_sdl_audio(std::uint32_t rate, std::uint32_t channels, std::string& error) {
    quiet_sound_libraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Made before the device is opened, because its address is what SDL passes to the callback.
    std::unique_ptr<SdlAudio> device(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    // Counted in frames, not bytes: about 21 ms at 48000 Hz.
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = device.get();
    // No changes allowed: SDL converts the song's format for the hardware.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL's device ids start above 0. The destructor does nothing for id 0, so the subsystem is
    // released here, after the error text has been copied.
    if (device->id_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->buffer_frames_ = have.samples;
    device->channels_ = channels;
    return device;
}

SdlAudio::~SdlAudio() {
    if (id_ != 0) {
        // Closing comes first: once it returns the callback no longer runs, so it cannot touch a
        // destroyed object.
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::play(ModuleSong& song) {
    // The lock keeps the callback from running while the pointer changes. Unpausing comes last, so
    // the first sound asked for is the song's.
    SDL_LockAudioDevice(id_);
    song_ = &song;
    SDL_UnlockAudioDevice(id_);
    SDL_PauseAudioDevice(id_, 0);
}

void SdlAudio::callback(void* user, std::uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudio*>(user);
    // len is in bytes and a sample takes two: 4096 bytes in stereo are 1024 frames.
    const std::size_t frames = static_cast<std::size_t>(len) / (2 * self->channels_);
    if (!self->song_) {
        // SDL2 leaves the buffer as it was, so silence has to be written; for signed samples it is
        // zero.
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    self->song_->fill(reinterpret_cast<std::int16_t*>(stream), frames);
}
