/*
 * Stores the layout reference; a null one skips the reparenting.
 */
#include "src/game/level/LevelInfo.h"

LevelInfo::LevelInfo(ink::GameObject* itemGO, ink::Transform* parentTF) : itemGO_(itemGO) {
    if (itemGO) itemGO->transform().SetParent(parentTF, true);
}
