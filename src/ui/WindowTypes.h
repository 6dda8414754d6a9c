#pragma once
// The window framework's enumerations. Values are fixed: window templates name
// the members ("Modal", "ScaleAndAlpha"), code and traces may use the numbers.
#include <cstdint>
#include <optional>
#include <string_view>

// The layer canvas a window is placed on.
enum class WindowType : int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3 };

// How a window enters or leaves the screen.
enum class OpenAnimType : int32_t { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };

// Whether a mask is free (None) or lies behind an open window (Use).
enum class UIMaskState : int32_t { None = 0, Use = 1 };

// Member by name; nullopt for a name that is not a member.
std::optional<WindowType> ParseWindowType(std::string_view name);
std::optional<OpenAnimType> ParseOpenAnimType(std::string_view name);
