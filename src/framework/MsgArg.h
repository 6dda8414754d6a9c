#pragma once
// One element of a message payload, and typed readers for handlers.
//
//   Send::SendMsg(SendType::Plus, {MsgArg{5}, MsgArg{soldierPos}});
//   void SoldierMgr::OnPlus(MsgArgs args) { int n = ArgInt(args, 0); Vec3 p = ArgVec3(args, 1); ... }
//
// Every element carries its type. A handler reading an element as another type
// (or past the end) is a programming error of the sender: the reader throws
// MsgArgError, which ends the delivery and reaches the sender.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "src/framework/EnumInfo.h"

// An enumeration value with its type: `name(value)` gives the member name
// (nullptr when the value has none), and the function itself identifies the enum.
struct EnumArg {
    int32_t value;
    const char* (*name)(int32_t);
};

using MsgArg = std::variant<std::monostate, int32_t, float, bool, ink::Vec3, EnumArg, ink::Ref<ink::GameObject>>;
using MsgArgs = std::span<const MsgArg>;

struct MsgArgError : std::logic_error {
    using std::logic_error::logic_error;
};

template <NamedEnum E>
EnumArg MakeEnumArg(E value) {
    return EnumArg{static_cast<int32_t>(value), &EnumNameOfValue<E>};
}

// "int", "float", "bool", "vector", "enum", "object", "none".
const char* MsgArgTypeName(const MsgArg& arg);

namespace msgarg_detail {
[[noreturn]] void Fail(MsgArgs args, size_t index, const char* expected);
}

// The element at `index`, of any type (MsgArgError when there is none).
inline const MsgArg& ArgAt(MsgArgs args, size_t index) {
    if (index >= args.size()) msgarg_detail::Fail(args, index, "any element");
    return args[index];
}

template <class T>
const T& ArgAs(MsgArgs args, size_t index, const char* expected) {
    if (index < args.size())
        if (const T* v = std::get_if<T>(&args[index])) return *v;
    msgarg_detail::Fail(args, index, expected);
}

inline int32_t ArgInt(MsgArgs args, size_t index) { return ArgAs<int32_t>(args, index, "int"); }
inline float ArgFloat(MsgArgs args, size_t index) { return ArgAs<float>(args, index, "float"); }
inline bool ArgBool(MsgArgs args, size_t index) { return ArgAs<bool>(args, index, "bool"); }
inline const ink::Vec3& ArgVec3(MsgArgs args, size_t index) { return ArgAs<ink::Vec3>(args, index, "vector"); }

// A scene-object element, or an explicit none: nullptr for none and for an object
// that has been destroyed since the post was built.
inline ink::GameObject* ArgObject(MsgArgs args, size_t index) {
    if (index < args.size()) {
        if (const auto* r = std::get_if<ink::Ref<ink::GameObject>>(&args[index])) return r->get();
        if (std::holds_alternative<std::monostate>(args[index])) return nullptr;
    }
    msgarg_detail::Fail(args, index, "object");
}

// An enum element of type E (another enum type is a mismatch too).
template <NamedEnum E>
E ArgEnum(MsgArgs args, size_t index) {
    if (index < args.size())
        if (const auto* e = std::get_if<EnumArg>(&args[index]); e && e->name == &EnumNameOfValue<E>)
            return static_cast<E>(e->value);
    msgarg_detail::Fail(args, index, EnumTypeName<E>());
}
