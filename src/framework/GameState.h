#pragma once
// The game's top-level states; each opens one screen on entry.
#include <cstdint>

#include "src/framework/EnumInfo.h"

enum class GameState : int32_t {
    None = 0,
    Loading = 1,   // loading screen
    Main = 2,      // main screen
    Battle = 3,    // battle screen, then the battle starts; only here does the frame driver run
    GameOver = 4,  // result screen
};

template <>
struct EnumInfo<GameState> {
    static constexpr const char* kTypeName = "GameState";
    static constexpr EnumMember<GameState> kMembers[] = {{GameState::None, "None"},
                                                         {GameState::Loading, "Loading"},
                                                         {GameState::Main, "Main"},
                                                         {GameState::Battle, "Battle"},
                                                         {GameState::GameOver, "GameOver"}};
};

inline constexpr int32_t kGameStateCount = 5;

// The member name, or "" for a value outside the enumeration (never nullptr, so
// it can go straight into a text).
inline const char* GameStateName(GameState state) {
    const char* name = EnumName(state);
    return name ? name : "";
}
