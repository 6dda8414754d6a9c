#pragma once
// Refusal lines are one line, whatever the input they echo: control characters
// are written as escapes (\n, \t, \x1b) and a long text is cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace inkapp {

// `text` with every byte below 0x20 (and 0x7f) escaped, cut after `maxBytes`
// bytes (at a UTF-8 character boundary) with "... (N bytes)" telling its length.
inline std::string OneLine(std::string_view text, size_t maxBytes = 200) {
    size_t keep = text.size();
    if (keep > maxBytes) {
        keep = maxBytes;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(keep + 16);
    for (size_t i = 0; i < keep; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace inkapp
