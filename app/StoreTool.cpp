/*
 * Runs one store command from the command line and returns the exit code: 0 when done, 1 when the
 * key is absent or the store cannot be written, 2 for wrong usage. Arguments are checked before
 * the store is opened, except that a value's fit to its type is tested later, once the stored type
 * is known. Listing and getting go on when the store is not writable; the other commands stop
 * there.
 */
#include "app/StoreTool.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/OneLine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace inkapp {
namespace {

int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "inklegion store: %s\nusage: inklegion [--data-dir DIR] store list | get KEY | set KEY VALUE "
                 "[--int|--float|--text] | delete KEY | reset\n",
                 OneLine(why, 1000).c_str());
    return 2;
}

const char* TypeName(char type) {
    switch (type) {
        case 'i': return "int";
        case 'f': return "float";
        case 't': return "text";
        default: return "other";
    }
}

// The whole text must be a decimal number in range: "12abc" stops at the "a" and is refused, as is
// 2147483648. After a false return `out` may still have changed.
bool ReadInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out, 10);
    return !text.empty() && ec == std::errc() && p == end;
}
bool ReadFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    // Read as a double so that the range test can see values too big for a float: 1e39 parses but
    // is refused. The finite test turns away "inf" and "nan", which the parser accepts.
    double d = 0;
    auto [p, ec] = std::from_chars(text.data(), end, d);
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(d) ||
        std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(d);
    return true;
}

// The result points into `entries`, so it is good only while that vector lives unchanged.
const ink::Store::Entry* Find(const std::vector<ink::Store::Entry>& entries, const std::string& key) {
    for (const auto& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

}  // namespace

int RunStoreTool(const std::vector<std::string>& args, const std::filesystem::path& dataDir) {
    if (args.empty()) return Usage("missing a command");
    const std::string& cmd = args[0];
    // The count includes the command itself; 0 marks `set`, which has its own check, and unknown
    // commands.
    size_t want = cmd == "list" || cmd == "reset" ? 1 : cmd == "get" || cmd == "delete" ? 2 : 0;
    if (cmd == "set") {
        if (args.size() != 3 && args.size() != 4) return Usage("set takes KEY VALUE and an optional type flag");
        if (args.size() == 4 && args[3] != "--int" && args[3] != "--float" && args[3] != "--text")
            return Usage("unknown type flag \"" + args[3] + "\" (--int, --float or --text)");
    } else if (want == 0) {
        return Usage("unknown command \"" + cmd + "\"");
    } else if (args.size() != want) {
        return Usage(cmd + (want == 1 ? " takes no arguments" : " takes one KEY"));
    }
    if (cmd != "list" && cmd != "get" && args.size() > 1 && args[1].empty()) return Usage("the key is empty");

    // The store's own open says why it cannot write (another copy of the game
    // holds the folder, a read-only file); the tool repeats the first reason.
    ink::Log::SetConsole(false, false);
    std::string why;
    // The sink holds a reference to `why`, so it is removed as soon as the open is over.
    int sink = ink::Log::AddSink([&](ink::LogLevel, std::string_view text) {
        if (why.empty()) why = std::string(text);
    });
    bool writable = ink::Store::Open(dataDir);
    ink::Log::RemoveSink(sink);
    ink::Log::SetConsole(true, false);
    // Closes the store on every return from here on, including the usage errors for a bad value
    // near the end.
    struct CloseAtEnd {
        ~CloseAtEnd() { ink::Store::Close(); }
    } closeAtEnd;

    std::vector<ink::Store::Entry> entries = ink::Store::List();
    if (cmd == "list") {
        for (const auto& e : entries) std::printf("%s\t%s\t%s\n", e.key.c_str(), TypeName(e.type), e.value.c_str());
        return 0;
    }
    const ink::Store::Entry* found = args.size() > 1 ? Find(entries, args[1]) : nullptr;
    if (cmd == "get") {
        if (!found) {
            std::fprintf(stderr, "inklegion store: no key \"%s\" in %s\n", OneLine(args[1]).c_str(),
                         (dataDir / "store.db").c_str());
            return 1;
        }
        std::printf("%s\t%s\n", TypeName(found->type), found->value.c_str());
        return 0;
    }
    // Tested before the key lookup result, so deleting an absent key in an unwritable store
    // reports the store.
    if (!writable) {
        std::fprintf(stderr, "inklegion store: refusing to write: %s\n",
                     OneLine(why.empty() ? "the store cannot be written" : why, 1000).c_str());
        return 1;
    }
    if (cmd == "reset") {
        ink::Store::DeleteAll();
        return 0;
    }
    if (cmd == "delete") {
        if (!found) {
            std::fprintf(stderr, "inklegion store: no key \"%s\" in %s\n", OneLine(args[1]).c_str(),
                         (dataDir / "store.db").c_str());
            return 1;
        }
        ink::Store::DeleteKey(args[1]);
        return 0;
    }
    // set
    const std::string& key = args[1];
    const std::string& value = args[2];
    // The type comes from the flag, else from the existing entry, else from the value's form. For
    // a new key "7" becomes an int, "7.5" a float and "7 apples" text; a key already held as float
    // stays one when set to "7". An entry of type '?' gives no guidance, so the value decides.
    char type = 't';
    int i = 0;
    float f = 0;
    if (args.size() == 4) {
        type = args[3] == "--int" ? 'i' : args[3] == "--float" ? 'f' : 't';
    } else if (found && found->type != '?') {
        type = found->type;
    } else {
        type = ReadInt(value, i) ? 'i' : ReadFloat(value, f) ? 'f' : 't';
    }
    // Reads the value again because a type from a flag or an existing entry has not been parsed
    // yet. A mismatch returns before anything is written, so the old value stays.
    if (type == 'i' && !ReadInt(value, i))
        return Usage("\"" + value + "\" is not an int (-2147483648 to 2147483647)");
    if (type == 'f' && !ReadFloat(value, f)) return Usage("\"" + value + "\" is not a finite float");
    if (type == 'i') ink::Store::SetInt(key, i);
    else if (type == 'f') ink::Store::SetFloat(key, f);
    else ink::Store::SetString(key, value);
    return 0;
}

}  // namespace inkapp
