#pragma once
// A class's own name for log lines and object names ("has instance destory
// CoDelegator", the object "CoDelegator" made on demand). C++ has no reflection,
// so each class that needs it says `static constexpr const char* kClassName`.
#include <concepts>

template <class T>
concept HasClassName = requires {
    { T::kClassName } -> std::convertible_to<const char*>;
};

template <class T>
constexpr const char* ClassName() {
    static_assert(HasClassName<T>, "declare `static constexpr const char* kClassName = \"MyClass\";` in the class");
    return T::kClassName;
}
