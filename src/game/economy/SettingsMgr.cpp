/*
 * Each getter shares one key with its setter, so a switch just written is what the next read
 * returns, without any refresh step.
 */
#include "src/game/economy/SettingsMgr.h"

#include "src/data/LocalSave.h"

SettingsMgr::SettingsMgr() : MUSIC_KEY("OpenMusic"), VIRATE_KEY("OpenVirate") {}

bool SettingsMgr::OpenMusic() const { return LocalSave::GetBool(MUSIC_KEY, true); }
void SettingsMgr::SetOpenMusic(bool on) { LocalSave::SetBool(MUSIC_KEY, on); }
bool SettingsMgr::OpenVirate() const { return LocalSave::GetBool(VIRATE_KEY, true); }
void SettingsMgr::SetOpenVirate(bool on) { LocalSave::SetBool(VIRATE_KEY, on); }
