#pragma once
// Plays background music and one-shot sounds from "Sound/" clips, on two child
// objects of its own: "musicBg" (looping music source) and "soundGo" (one-shot
// sound source). Without an audio device clips load and play silently.
#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "src/framework/SingletonMonoBehavior.h"

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
public:
    static constexpr const char* kClassName = "SoundMgr";

    // The same sound name plays at most once per this many seconds of game time.
    float playCD = 0.1f;

    void Start() override { EnsureSources(); }

    // The clip becomes the music and starts playing; a clip that fails to load
    // changes nothing.
    void PlayMusic(const std::string& name);
    // Plays the clip once, unless the same name played less than playCD ago. The
    // time is recorded even when the clip fails to load.
    void PlaySound(const std::string& name);
    void SetMusicVol(float vol, bool close);
    void SetSoundVo(float vol, bool close);
    // Seconds; 0 without a music clip.
    float GetMusicLength();
    // Game time at which the sound of that name last played, or -1 if it never did.
    double LastPlayedAt(std::string_view name) const {
        auto it = playRecord.find(name);
        return it == playRecord.end() ? -1.0 : it->second;
    }

    ink::AudioSource* soundSource() {
        EnsureSources();
        return soundSource_.get();
    }
    ink::AudioSource* bgSource() {
        EnsureSources();
        return bgSource_.get();
    }

private:
    // Makes the two child sources on first need (Start, or a play before it).
    void EnsureSources();

    ink::Ref<ink::AudioSource> soundSource_;
    ink::Ref<ink::AudioSource> bgSource_;
    std::map<std::string, double, std::less<>> playRecord;  // name -> game time it last played
};
