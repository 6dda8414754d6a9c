/*
 * Forwards each call to the one backend in g_backend; with none set, Play returns -1, Stop does
 * nothing and Length gives the clip's own value.
 */
#include "engine/audio/AudioDevice.h"

namespace ink {
namespace {
AudioDevice::Backend* g_backend = nullptr;
}
void AudioDevice::SetBackend(Backend* backend) { g_backend = backend; }
int AudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    return g_backend ? g_backend->Play(clip, volume, loop) : -1;
}
void AudioDevice::Stop(int channel) {
    if (g_backend && channel >= 0) g_backend->Stop(channel);
}
float AudioDevice::Length(const AudioClip& clip) {
    if (clip.length > 0 || !g_backend) return clip.length;
    return g_backend->Length(clip);
}
}  // namespace ink
