#pragma once
// A bus post written as one line, for tests that record posts through the
// bus observer and compare them with what they expect.
#include <string>
#include <variant>

#include "src/framework/MsgArg.h"
#include "src/framework/SendType.h"

namespace inktest {

// "Name a b": ints as decimals, enums by member name, other payloads by kind.
inline std::string DescribePost(SendType type, MsgArgs args) {
    std::string s = SendTypeName(type);
    for (const MsgArg& a : args) {
        s += ' ';
        if (const auto* i = std::get_if<int32_t>(&a)) s += std::to_string(*i);
        else if (const auto* e = std::get_if<EnumArg>(&a)) s += e->name(e->value) ? e->name(e->value) : "?";
        else s += MsgArgTypeName(a);
    }
    return s;
}

}  // namespace inktest
