// The store's open path on any file bytes: a store file is used, set aside as
// damaged, or refused, and the game's reads and writes work on what comes out.
#include <system_error>

#include "engine/store/Store.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inkfuzz::QuietLog();
    const auto dir = inkfuzz::Scratch() / "store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    inkfuzz::WriteFile(dir / "store.db", data, size);
    ink::Store::Open(dir);
    for (const char* key : {"LEVEL", "LogLevel", "Grade", "BestScore", "ZeltBundle_HighScore", "LastSignedTime"}) {
        (void)ink::Store::GetInt(key, 1, 1, 3);
        (void)ink::Store::GetFloat(key, 0);
        (void)ink::Store::GetString(key, "");
        (void)ink::Store::HasKey(key);
    }
    ink::Store::SetInt("LEVEL", 2);
    ink::Store::SetString("LastSignedTime", "2024-03-01");
    ink::Store::DeleteKey("Grade");
    ink::Store::Close();
    return 0;
}
