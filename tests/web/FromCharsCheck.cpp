// Prints how std::from_chars reads a table of numbers as float and double. The
// browser test builds it natively (libstdc++) and for the browser (libc++ 13 with
// the shim in cmake/web/include) and requires the same output.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

template <class T>
void Show(const char* text) {
    T v = 42;
    auto r = std::from_chars(text, text + std::strlen(text), v);
    const char* ec = r.ec == std::errc() ? "ok"
                     : r.ec == std::errc::invalid_argument   ? "invalid"
                     : r.ec == std::errc::result_out_of_range ? "range"
                                                               : "other";
    std::printf(" %s %.9g +%d |", ec, static_cast<double>(v), static_cast<int>(r.ptr - text));
}

int main() {
    const char* cases[] = {"1.5", "-2.25e3", "+1", " 1", "abc", "", "-", "1e999", "-1e999", "1e-999", "1e-40",
                           "3.4e38", "3.5e38", "0x1p3", "-0x10", "inf", "-Infinity", "nan", "3.0xyz", "1e", "1e+",
                           ".5", "5.", "007", "1,5", "0.1"};
    for (const char* c : cases) {
        std::printf("[%s]", c);
        Show<float>(c);
        Show<double>(c);
        std::printf("\n");
    }
}
