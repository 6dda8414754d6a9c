/*
 * Turns a clip, loop flag and volume into device calls and keeps a start time beside the channel.
 * That time, not the channel, decides isPlaying, so a source without sound still runs for its
 * clip's length.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"

namespace ink {

void AudioSource::Deserialize(const nlohmann::json& j) {
    std::string clipPath;
    fields::Read(j, "clip", clipPath);
    if (!clipPath.empty()) clip = Resources::Load<AudioClip>(clipPath);
    fields::Read(j, "loop", loop);
    fields::Read(j, "volume", volume);
    fields::Read(j, "playOnAwake", playOnAwake);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    // Stop also clears startedAt_, so it has to run before the new start time is set.
    Stop();
    startedAt_ = Time::unscaledTime();
    ++playCount_;
    channel_ = AudioDevice::Play(*clip, volume, loop);
}

void AudioSource::Stop() {
    if (channel_ >= 0) AudioDevice::Stop(channel_);
    channel_ = -1;
    startedAt_ = -1;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    ++playCount_;
    // The returned channel is dropped, so Stop cannot cut a one-shot.
    AudioDevice::Play(*oneShot, volume * volumeScale, false);
}

bool AudioSource::isPlaying() const {
    if (startedAt_ < 0 || !clip) return false;
    if (loop) return true;
    return Time::unscaledTime() - startedAt_ < AudioDevice::Length(*clip);
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace ink
