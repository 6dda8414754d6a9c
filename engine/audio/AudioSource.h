#pragma once
// An audio source on a scene object: a clip, loop flag and volume; Play starts
// the clip (restarting it), PlayOneShot layers a clip without touching the
// source's own clip. Without an audio device (headless, no sound card) sources
// keep their state and time but make no sound.
#include <memory>

#include "engine/resources/Resource.h"
#include "engine/scene/Component.h"

namespace ink {

class AudioSource : public Component {
public:
    std::string_view typeName() const override { return "AudioSource"; }
    void Deserialize(const nlohmann::json& fields) override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Number of Play and PlayOneShot calls that started a sound (for tests).
    int playCount() const { return playCount_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int playCount_ = 0;
    double startedAt_ = -1;  // unscaled time of the last Play, -1 when stopped
    int channel_ = -1;       // device channel, -1 when silent
};

}  // namespace ink
