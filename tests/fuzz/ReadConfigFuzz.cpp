// The sectioned configuration reader on any text.
#include <string_view>

#include "src/data/ReadConfig.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inkfuzz::QuietLog();
    ReadConfig::Sections sections = ReadConfig::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)sections;
    return 0;
}
