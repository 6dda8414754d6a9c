/*
 * Plays clips fetched by name from LocalAssetMgr through two lazily made audio sources. Music
 * replaces the clip of its source, while sounds are started on the other one with PlayOneShot.
 * Both accessors create what is missing, so calls made before Start work too.
 */
#include "src/support/SoundMgr.h"

#include "engine/time/Time.h"
#include "src/data/LocalAssetMgr.h"
#include "src/support/Util.h"

namespace {
ink::AudioSource* MakeChildSource(ink::Transform& parent, const char* name) {
    // A child that already has this name is reused where it stands; only a new one is parented and
    // centred.
    ink::Transform* existing = parent.Find(name);
    ink::GameObject* go = existing ? &existing->gameObject() : ink::GameObject::Create(name);
    if (!existing) {
        go->transform().SetParent(&parent, false);
        go->transform().SetLocalPosition(ink::Vec3(0, 0, 0));
    }
    return Util::AddMissingComponent<ink::AudioSource>(*go);
}
}  // namespace

void SoundMgr::EnsureSources() {
    if (!bgSource_) {
        ink::AudioSource* music = MakeChildSource(transform(), "musicBg");
        music->loop = true;
        bgSource_ = music;
    }
    if (!soundSource_) soundSource_ = MakeChildSource(transform(), "soundGo");
}

void SoundMgr::PlayMusic(const std::string& name) {
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    if (!clip) return;
    ink::AudioSource* music = bgSource();
    music->clip = std::move(clip);
    music->Play();
}

void SoundMgr::PlaySound(const std::string& name) {
    const double now = ink::Time::time();
    // A refused request leaves the record alone, so it does not prolong the wait: after a play at
    // 2.00 s, one at 2.05 s is dropped and one at 2.11 s plays.
    if (auto it = playRecord.find(name); it != playRecord.end() && now - it->second < playCD) return;
    playRecord[name] = now;
    if (auto clip = LocalAssetMgr::Instance().Load_Music(name)) soundSource()->PlayOneShot(clip);
}

// Closing only sets the volume to zero and does not stop the source. The previous volume is not
// kept, so the caller passes it again to reopen.
void SoundMgr::SetMusicVol(float vol, bool close) { bgSource()->volume = close ? 0.0f : vol; }
void SoundMgr::SetSoundVo(float vol, bool close) { soundSource()->volume = close ? 0.0f : vol; }

float SoundMgr::GetMusicLength() {
    ink::AudioSource* music = bgSource();
    return music->clip ? music->clip->length : 0.0f;
}
