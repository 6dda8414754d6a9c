#pragma once
// The message identifiers of the bus. Values are fixed (1 to 75, 0 unused):
// traces and tests name messages by these values and names, so an identifier
// that nobody posts keeps its place all the same.
#include <cstdint>

#include "src/framework/EnumInfo.h"

// X(name, value), in value order.
#define INK_SEND_TYPES(X)                                                                                     \
    X(TimeUpdate, 1) X(LoadingProgress, 2) X(SignChane, 3) X(GradeChange, 4) X(ExpChange, 5)                 \
    X(GoldChange, 6) X(ScoreChange, 7) X(RoleChange, 8) X(SignDayChange, 9) X(TryUnLockItem, 10)             \
    X(UnLockItemSuccess, 11) X(UseItemChange, 12) X(TaskComplete, 13) X(TaskValueChange, 14)                 \
    X(DestroyPlayer, 15) X(CreatePlayer, 16) X(LevelUp, 17) X(Replay, 18) X(LevelOver, 19)                   \
    X(CreateSoldier, 20) X(AddSoldierCreatePos, 21) X(ClearCreateSoldierPos, 22) X(ClearLine, 23)            \
    X(CreatePoint, 24) X(SetOnPoint, 25) X(RefreshPoint, 26) X(ClearPoint, 27) X(ClearCreatePos, 28)         \
    X(CreateEnemy, 29) X(EnemyDown, 30) X(SoldierCountChange, 31) X(EnemyCountChange, 32)                    \
    X(SoldierDown, 33) X(CreateOver, 34) X(EnemyBeatBack, 35) X(BeHarmed, 36) X(KingHPChange, 37)            \
    X(HitDoor, 38) X(DoorBroke, 39) X(CreateTruncation, 40) X(ReDrawLine, 41) X(DoorExplored, 42)            \
    X(ClearEnemy, 43) X(ClearSoldier, 44) X(CreateFinalSoldierOver, 45) X(EnemyClear, 46)                    \
    X(ClearLineImmediately, 47) X(KingExplored, 48) X(CameraMove, 49) X(HideUI, 50) X(AddLinePoint, 51)      \
    X(FirstGuide, 52) X(AddGold, 53) X(HandMove, 54) X(GuideReplay, 55) X(ClearHand, 56)                     \
    X(ClearLittleLine, 57) X(SoldierSearchDoor, 58) X(ToDouble, 59) X(ToHalve, 60) X(Plus, 61)               \
    X(NextPhase, 62) X(ChangeSoldierState, 63) X(AskState, 64) X(ReplayAsk, 65) X(Subtract, 66)              \
    X(ToNextPhase, 67) X(CreateBoss, 68) X(BossDown, 69) X(HitBoss, 70) X(MoveOver, 71) X(SmashFloor, 72)    \
    X(ClearOneSoldier, 73) X(ShowKingHP, 74) X(BigJumpOver, 75)

enum class SendType : int32_t {
#define INK_SEND_TYPE_ENUM(name, value) name = value,
    INK_SEND_TYPES(INK_SEND_TYPE_ENUM)
#undef INK_SEND_TYPE_ENUM
};

template <>
struct EnumInfo<SendType> {
    static constexpr const char* kTypeName = "SendType";
    static constexpr EnumMember<SendType> kMembers[] = {
#define INK_SEND_TYPE_MEMBER(name, value) {SendType::name, #name},
        INK_SEND_TYPES(INK_SEND_TYPE_MEMBER)
#undef INK_SEND_TYPE_MEMBER
    };
};

inline constexpr int32_t kSendTypeCount = 75;

// The member name ("ToNextPhase"), or nullptr for a value with no name.
inline const char* SendTypeName(SendType type) {
    auto v = static_cast<int32_t>(type);
    if (v < 1 || v > kSendTypeCount) return nullptr;
    return EnumInfo<SendType>::kMembers[v - 1].name;  // values are 1..75 in order
}
