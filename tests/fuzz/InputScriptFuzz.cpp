// Input scripts as the command line loads them: any bytes in the file are
// refused with a one-line error or accepted, never a crash or an exception.
#include <cstdlib>

#include "app/InputScript.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inkfuzz::QuietLog();
    const auto file = inkfuzz::Scratch() / "script.json";
    inkfuzz::WriteFile(file, data, size);
    inkapp::InputScript script;
    std::string error;
    bool ok = script.Load(file, error);
    if (!ok && (error.empty() || error.find('\n') != std::string::npos)) std::abort();  // one line, always
    return 0;
}
