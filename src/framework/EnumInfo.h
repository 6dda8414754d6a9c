#pragma once
// Member names of the game's enumerations. Each named enum specialises
// EnumInfo<E> with its type name and its members; EnumName and EnumParse then
// work on it generically. The trace prints enum payloads by member name, the
// reference tables parse enum cells by name, and the local save keys task
// counters by member name, all through this one table per enum.
//
//   template <> struct EnumInfo<GameState> {
//       static constexpr const char* kTypeName = "GameState";
//       static constexpr EnumMember<GameState> kMembers[] = {{GameState::None, "None"}, ...};
//   };
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

template <class E>
struct EnumMember {
    E value;
    const char* name;
};

template <class E>
struct EnumInfo;  // specialised per enum

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { EnumInfo<E>::kTypeName } -> std::convertible_to<const char*>;
    EnumInfo<E>::kMembers[0].name;
};

// The member's name, or nullptr when the value has no name.
template <NamedEnum E>
const char* EnumName(E value) {
    for (const auto& m : EnumInfo<E>::kMembers)
        if (m.value == value) return m.name;
    return nullptr;
}

// The same for a raw 32-bit value (the form a message payload carries).
template <NamedEnum E>
const char* EnumNameOfValue(int32_t value) {
    return EnumName(static_cast<E>(value));
}

template <NamedEnum E>
constexpr const char* EnumTypeName() {
    return EnumInfo<E>::kTypeName;
}

namespace enum_detail {
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace enum_detail

// The member with this name (ASCII case ignored unless asked), or no value.
template <NamedEnum E>
std::optional<E> EnumParse(std::string_view name, bool ignoreCase = true) {
    for (const auto& m : EnumInfo<E>::kMembers)
        if (ignoreCase ? enum_detail::EqualsIgnoreCase(name, m.name) : name == m.name) return m.value;
    return std::nullopt;
}
