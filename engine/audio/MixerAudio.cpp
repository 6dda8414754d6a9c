/*
 * Plays clips through SDL_mixer channels. ChunkFor maps a clip's file to its decoded chunk, which
 * Play and Length share. Play returns a handle built from the channel and that channel's
 * generation count, and Stop and IsPlaying take it apart again to check that it still names the
 * same sound.
 */
#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace ink {
namespace {
// 44.1 kHz stereo, 16-bit; a 1024-frame buffer is ~23 ms of latency.
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;

bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kBufferFrames) == 0) return true;
    // Undoes the successful init, so a second OpenDevice can start the subsystem with another
    // driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}
}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open() {
    bool opened = OpenDevice();
    if (!opened && !std::getenv("SDL_AUDIODRIVER")) {
        // No sound card: the dummy driver keeps sounds' timing without output.
        Log::Info(std::string("No audio device (") + SDL_GetError() + "); using SDL's dummy audio driver");
        // SDL reads this hint while starting the audio subsystem, so it must be set before
        // OpenDevice runs again.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        opened = OpenDevice();
    }
    if (!opened) {
        Log::Warning(std::string("Sound is off: no audio device could be opened: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; OGG clips fail individually if this did not take
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<MixerAudio> out(new MixerAudio());
    const char* driver = SDL_GetCurrentAudioDriver();
    out->driver_ = driver ? driver : "";
    AudioDevice::SetBackend(out.get());
    return out;
}

MixerAudio::~MixerAudio() {
    // Withdrawn first, so a later AudioDevice call finds no backend instead of a destroyed one.
    // The chunks are freed while the mixer is still open.
    AudioDevice::SetBackend(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkFor(const AudioClip& clip) {
    const std::string& file = clip.file();
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (file.empty()) {
        Log::Error("Audio clip " + clip.path() + " has no file to play");
    } else if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
        // The 1 hands rw over: SDL_mixer closes it, also when decoding fails.
        chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) Log::Error("Cannot decode audio clip " + file + ": " + Mix_GetError());
    } else {
        Log::Error("Cannot open audio clip " + file + ": " + SDL_GetError());
    }
    // A failure is stored as nullptr, so later calls neither reopen the file nor log again.
    chunks_.emplace(file, chunk);
    return chunk;
}

int MixerAudio::Play(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return -1;  // every channel busy
    float v = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    // A channel keeps its volume from one sound to the next, so every Play sets it. Volume 0.5
    // becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
    // A handle names the channel and which of its sounds: a late Stop of an
    // ended sound must not cut the next sound on that channel.
    int gen = generation_[channel] = (generation_[channel] + 1) & 0xFFFFFF;
    // Generation 3 on channel 5 gives 3 * 32 + 5 = 101; 101 % 32 and 101 / 32 give both back. The
    // 24-bit mask keeps the handle below 2^29, so it is never negative.
    return gen * kChannels + channel;
}

void MixerAudio::Stop(int handle) {
    if (IsPlaying(handle)) Mix_HaltChannel(handle % kChannels);
}

bool MixerAudio::IsPlaying(int handle) const {
    if (handle < 0) return false;
    int channel = handle % kChannels;
    return generation_[channel] == handle / kChannels && Mix_Playing(channel) != 0;
}

float MixerAudio::Length(const AudioClip& clip) {
    Mix_Chunk* chunk = ChunkFor(clip);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || !Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return 0;
    int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    if (bytesPerSample <= 0) return 0;
    // alen counts bytes already converted to the device's format, hence the query of the open
    // device. At 44100 Hz, stereo, 16-bit, 352800 bytes last 2 seconds.
    return static_cast<float>(chunk->alen) / static_cast<float>(freq * channels * bytesPerSample);
}

}  // namespace ink
