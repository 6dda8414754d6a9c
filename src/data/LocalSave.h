#pragma once
// The typed front of the persistent key-value store. Booleans are stored as
// integers: true as 1, false as 0, and a boolean reads true exactly when the
// stored integer is 1. Keys made from an object use its text form: an enum
// member's name (TaskType::BestScore -> "BestScore"), an integer's decimals.
#include <string>
#include <string_view>
#include <type_traits>

#include "src/framework/EnumInfo.h"

class LocalSave {
public:
    static int GetInt(std::string_view key, int defaultValue);
    // A stored integer outside [min, max] reads as `defaultValue`, with a warning.
    static int GetInt(std::string_view key, int defaultValue, int min, int max);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
    static void DeleteAll();

    // The same, keyed by an object's text form.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static int GetInt(const T& obj, int defaultValue) {
        return GetInt(KeyOf(obj), defaultValue);
    }
    template <class T>
        requires(!std::is_convertible_v<const T&, std::string_view>)
    static void SetInt(const T& obj, int value) {
        SetInt(KeyOf(obj), value);
    }

    // The text form used as a key.
    template <NamedEnum E>
    static std::string KeyOf(E value) {
        const char* name = EnumName(value);
        return name ? std::string(name) : std::to_string(static_cast<long long>(value));
    }
    template <class T>
        requires std::is_integral_v<T>
    static std::string KeyOf(T value) {
        return std::to_string(value);
    }
};
