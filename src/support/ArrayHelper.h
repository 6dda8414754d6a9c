#pragma once
// Generic helpers over arrays. Keys are compared with `<`; Max/Min keep the
// earlier of equal keys; OrderBy sorts in place by exchange (not stable), and
// keys are recomputed at every comparison.
#include <cstddef>
#include <utility>
#include <vector>

class ArrayHelper {
public:
    // The element of lowest index for which `find` holds, or nullptr.
    template <class T, class FindHandle>
    static T* Find(std::vector<T>& array, FindHandle find) {
        for (T& e : array)
            if (find(e)) return &e;
        return nullptr;
    }
    template <class T, class FindHandle>
    static std::vector<T> FindAll(const std::vector<T>& array, FindHandle find) {
        std::vector<T> out;
        for (const T& e : array)
            if (find(e)) out.push_back(e);
        return out;
    }
    template <class T, class SelectHandle>
    static auto Select(const std::vector<T>& array, SelectHandle select) {
        std::vector<std::decay_t<decltype(select(array.front()))>> out;
        out.reserve(array.size());
        for (const T& e : array) out.push_back(select(e));
        return out;
    }
    // `array` must not be empty.
    template <class T, class SelectHandle>
    static T& Max(std::vector<T>& array, SelectHandle select) {
        size_t best = 0;
        for (size_t i = 1; i < array.size(); ++i)
            if (select(array[best]) < select(array[i])) best = i;
        return array[best];
    }
    template <class T, class SelectHandle>
    static T& Min(std::vector<T>& array, SelectHandle select) {
        size_t best = 0;
        for (size_t i = 1; i < array.size(); ++i)
            if (select(array[i]) < select(array[best])) best = i;
        return array[best];
    }
    template <class T, class SelectHandle>
    static void OrderBy(std::vector<T>& array, SelectHandle select) {
        for (size_t i = 0; i + 1 < array.size(); ++i)
            for (size_t j = i + 1; j < array.size(); ++j)
                if (select(array[j]) < select(array[i])) std::swap(array[i], array[j]);
    }
    template <class T, class SelectHandle>
    static void OrderByDescending(std::vector<T>& array, SelectHandle select) {
        for (size_t i = 0; i + 1 < array.size(); ++i)
            for (size_t j = i + 1; j < array.size(); ++j)
                if (select(array[i]) < select(array[j])) std::swap(array[i], array[j]);
    }
};
