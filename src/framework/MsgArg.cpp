/*
 * Builds the error text for a payload element that a typed reader rejected and throws it.
 */
#include "src/framework/MsgArg.h"

#include <string>

const char* MsgArgTypeName(const MsgArg& arg) {
    // The cases follow the order of the alternatives in the MsgArg variant, so a change there must
    // be matched here.
    switch (arg.index()) {
        case 0: return "none";
        case 1: return "int";
        case 2: return "float";
        case 3: return "bool";
        case 4: return "vector";
        case 5: return "enum";
        case 6: return "object";
        default: return "?";
    }
}

namespace msgarg_detail {
void Fail(MsgArgs args, size_t index, const char* expected) {
    std::string what = "message payload element " + std::to_string(index) + ": the handler expects " + expected + ", ";
    if (index >= args.size()) {
        what += "the payload has " + std::to_string(args.size()) + " element(s)";
    } else {
        what += std::string("the sender put ") + MsgArgTypeName(args[index]);
        if (const auto* e = std::get_if<EnumArg>(&args[index]); e && e->name) {
            const char* n = e->name(e->value);
            // The temporary string behind c_str() lives until the whole statement ends, after its
            // text has been appended.
            what += std::string(" (") + (n ? n : std::to_string(e->value).c_str()) + ")";
        }
    }
    throw MsgArgError(what);
}
}  // namespace msgarg_detail
