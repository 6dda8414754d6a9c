#pragma once
// The SDL_mixer sound output. Open() starts SDL's audio subsystem, opens the
// default device and makes itself the AudioDevice backend; destroying it stops
// every sound, frees the loaded clips and closes the device (in reverse order of
// opening). Without a sound card (and no SDL_AUDIODRIVER chosen by the user) it
// falls back to SDL's "dummy" driver quietly, so sounds "play" in silence with the
// same timing; when no device opens at all it logs a warning and returns nullptr,
// and audio sources stay silent.
//
// Clips are decoded once, on first play, from their file (WAV always; OGG when
// SDL_mixer has its decoder) and kept until the output closes. A clip that does not
// decode logs an error naming the file once and plays nothing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace ink {

class MixerAudio : public AudioDevice::Backend {
public:
    static std::unique_ptr<MixerAudio> Open();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Returns a handle for Stop, or -1 when nothing plays (no decodable clip,
    // every channel busy). A handle outlives its sound harmlessly: stopping a
    // sound that ended, whose channel now plays another sound, does nothing.
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int handle) override;
    float Length(const AudioClip& clip) override;

    // Whether the sound of a handle is still playing.
    bool IsPlaying(int handle) const;
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    const std::string& driver() const { return driver_; }

    static constexpr int kChannels = 32;

private:
    MixerAudio() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);

    std::string driver_;
    std::map<std::string, Mix_Chunk*> chunks_;  // by file; nullptr: failed to decode
    std::vector<int> generation_ = std::vector<int>(kChannels, 0);
};

}  // namespace ink
