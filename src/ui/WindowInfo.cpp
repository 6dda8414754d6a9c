/*
 * Turns the JSON fields of a window template into WindowInfo's settings. Enum fields go by member
 * name through ReadEnum, which asks a parse function, which in turn searches one of the tables
 * below; the other fields are read straight into their members.
 */
#include "src/ui/WindowInfo.h"

#include <string>

#include "engine/resources/Fields.h"

namespace {
struct Member {
    std::string_view name;
    int32_t value;
};
// These numbers must match the enumerators in WindowTypes.h, because the parse functions cast them
// unchecked: "Tips" gives 2, which becomes WindowType::Tips.
constexpr Member kWindowTypes[] = {{"Normal", 0}, {"Modal", 1}, {"Tips", 2}, {"System", 3}};
constexpr Member kAnimTypes[] = {{"None", 0},  {"Position", 1},      {"Scale", 2},
                                 {"Alpha", 3}, {"ScaleAndAlpha", 4}, {"Custom", 5}};

template <size_t N>
std::optional<int32_t> Find(const Member (&members)[N], std::string_view name) {
    for (const Member& m : members)
        if (m.name == name) return m.value;
    return std::nullopt;
}

template <class E, class Parse>
void ReadEnum(const nlohmann::json& j, const char* key, E& out, Parse parse) {
    std::string name;
    ink::fields::Read(j, key, name);
    // An explicit empty string counts as absent too, so it does not throw.
    if (name.empty()) return;  // absent: keep the default
    std::optional<E> value = parse(name);
    // Thrown before out is written: this setting keeps its value, but those read earlier in
    // Deserialize have already changed.
    if (!value) throw ink::FieldError(std::string("\"") + key + "\" has no member \"" + name + "\"");
    out = *value;
}
}  // namespace

std::optional<WindowType> ParseWindowType(std::string_view name) {
    if (auto v = Find(kWindowTypes, name)) return static_cast<WindowType>(*v);
    return std::nullopt;
}

std::optional<OpenAnimType> ParseOpenAnimType(std::string_view name) {
    if (auto v = Find(kAnimTypes, name)) return static_cast<OpenAnimType>(*v);
    return std::nullopt;
}

void WindowInfo::Deserialize(const nlohmann::json& fields) {
    ReadEnum(fields, "windowType", windowType, ParseWindowType);
    ReadEnum(fields, "openAnimType", openAnimType, ParseOpenAnimType);
    ReadEnum(fields, "closeAnimType", closeAnimType, ParseOpenAnimType);
    ink::fields::Read(fields, "animTime", animTime);
    ink::fields::Read(fields, "closeOnEmpty", closeOnEmpty);
    ink::fields::Read(fields, "mask", mask);
    ink::fields::Read(fields, "defaultPos", defaultPos);
    ink::fields::Read(fields, "openPos", openPos);
    ink::fields::Read(fields, "group", group);
}
