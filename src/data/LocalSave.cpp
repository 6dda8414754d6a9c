/*
 * Forwards typed reads and writes to the engine's store and keeps no state of its own; only
 * booleans change form on the way, because they travel through the integer calls.
 */
#include "src/data/LocalSave.h"

#include "engine/store/Store.h"

int LocalSave::GetInt(std::string_view key, int defaultValue) { return ink::Store::GetInt(key, defaultValue); }
int LocalSave::GetInt(std::string_view key, int defaultValue, int min, int max) {
    return ink::Store::GetInt(key, defaultValue, min, max);
}
void LocalSave::SetInt(std::string_view key, int value) { ink::Store::SetInt(key, value); }
float LocalSave::GetFloat(std::string_view key, float defaultValue) { return ink::Store::GetFloat(key, defaultValue); }
void LocalSave::SetFloat(std::string_view key, float value) { ink::Store::SetFloat(key, value); }
std::string LocalSave::GetString(std::string_view key, std::string_view defaultValue) {
    return ink::Store::GetString(key, defaultValue);
}
void LocalSave::SetString(std::string_view key, std::string_view value) { ink::Store::SetString(key, value); }
bool LocalSave::GetBool(std::string_view key, bool defaultValue) {
    // The default takes the same route as a stored value: true is passed as 1 and, if the key is
    // missing, comes back as 1 and compares true. A stored 2 reads as false.
    return ink::Store::GetInt(key, defaultValue ? 1 : 0) == 1;
}
void LocalSave::SetBool(std::string_view key, bool value) { ink::Store::SetInt(key, value ? 1 : 0); }
bool LocalSave::HasKey(std::string_view key) { return ink::Store::HasKey(key); }
void LocalSave::DeleteAll() { ink::Store::DeleteAll(); }
