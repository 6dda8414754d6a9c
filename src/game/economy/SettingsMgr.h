#pragma once
// The music and vibration switches, read from and written to the store on every
// access (no copy is kept): stored as 1 or 0, on when never stored, and any
// stored value other than 1 reads as off.
#include <string>

#include "src/framework/Singleton.h"

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    static constexpr const char* kClassName = "SettingsMgr";

    SettingsMgr();

    const std::string MUSIC_KEY;   // "OpenMusic"
    const std::string VIRATE_KEY;  // "OpenVirate"

    void Init() {}
    void Clear() {}

    bool OpenMusic() const;
    void SetOpenMusic(bool on);
    bool OpenVirate() const;
    void SetOpenVirate(bool on);
};
