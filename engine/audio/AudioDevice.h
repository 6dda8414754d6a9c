#pragma once
// The sound output. Silent until a backend opens a device; the window runner
// opens SDL_mixer when a device exists. Channels are small ints, -1 when silent.
#include "engine/resources/Resource.h"

namespace ink {

class AudioDevice {
public:
    struct Backend {
        virtual ~Backend() = default;
        virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
        virtual void Stop(int channel) = 0;
        // The clip's length in seconds as decoded (0 when unknown).
        virtual float Length(const AudioClip&) { return 0; }
    };
    static void SetBackend(Backend* backend);  // not owned; nullptr for silence
    static int Play(const AudioClip& clip, float volume, bool loop);
    static void Stop(int channel);
    // The clip's length: from its file header, else from the backend's decoder.
    static float Length(const AudioClip& clip);
};

}  // namespace ink
