// The C library's single-precision trigonometric functions, hypotf and cbrtf,
// defined here for every build of the game (the native one, where they take the
// place of the C library's for the engine and for the shared libraries it loads,
// and the browser one). C libraries round these functions differently in the last
// bit for a few inputs in a hundred, and one such bit in a camera's angle, a
// physics step or a stroke's point grows into a different battle: with one
// definition, a seed and an input script give the same trace on every platform.
//
// Each is evaluated in double precision with the basic operations only (no fused
// multiply-add: the file is compiled with contraction off), so each build rounds
// each step alike, and the result is rounded once to float: within half a unit in
// the last place but for ties of the double result (about one input in 2^29).
// Argument reduction is exact enough for |x| < 2^19 (what a game passes); beyond
// that the angle loses bits as in 2^19 * pi, still alike everywhere.
//
// The C library's headers are left out: they declare these functions with
// `noexcept` and `throw()` clauses that differ between libraries. The helpers used are
// the compilers' built-ins (exact operations: sqrt, fabs, fmod, frexp, ...).
#include <cstddef>
#include <cstdint>

namespace {

double Sqrt(double x) { return __builtin_sqrt(x); }
double Fabs(double x) { return __builtin_fabs(x); }
double CopySign(double x, double s) { return __builtin_copysign(x, s); }
bool IsNan(double x) { return __builtin_isnan(x); }
bool IsInf(double x) { return __builtin_isinf(x); }
bool SignBit(double x) { return __builtin_signbit(x); }
constexpr float kNaN = __builtin_nanf("");
constexpr float kInf = __builtin_inff();

constexpr double kPi = 3.141592653589793238462643383279502884;
constexpr double kPiOver2 = kPi / 2;
constexpr double kPiOver4 = kPi / 4;
// pi/2 in three parts, the first two with their low bits zero, so that k * part
// is exact for |k| < 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;  // first 33 bits of pi/2
constexpr double kPio2Mid = 6.07710050630396597660e-11;  // next 33 bits
constexpr double kPio2Lo = 2.02226624879595063154e-21;   // pi/2 - hi - mid

// sin and cos of r for |r| <= pi/4 (a little more after rounding): Taylor
// series to r^17 and r^18, whose remainders are below 2^-56 there. Coefficients
// from the highest power down, for Horner's scheme in z = r^2.
constexpr double kSinSeries[] = {1.0 / 355687428096000.0, -1.0 / 1307674368000.0, 1.0 / 6227020800.0,
                                 -1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0};
constexpr double kCosSeries[] = {-1.0 / 6402373705728000.0, 1.0 / 20922789888000.0, -1.0 / 87178291200.0,
                                 1.0 / 479001600.0, -1.0 / 3628800.0, 1.0 / 40320.0, -1.0 / 720.0, 1.0 / 24.0,
                                 -1.0 / 2.0};

template <size_t N>
double Horner(const double (&c)[N], double z) {
    double p = c[0];
    for (size_t i = 1; i < N; ++i) p = p * z + c[i];
    return p;
}
double SinPoly(double r) { return r + r * (r * r) * Horner(kSinSeries, r * r); }
double CosPoly(double r) { return 1.0 + (r * r) * Horner(kCosSeries, r * r); }

// x = quadrant * pi/2 + r, |r| <= pi/4 (about), quadrant in 0..3.
double Reduce(double x, int& quadrant) {
    if (Fabs(x) <= kPiOver4) {
        quadrant = 0;
        return x;
    }
    double k = __builtin_nearbyint(x * (2.0 / kPi));
    if (Fabs(k) >= 1048576.0) {  // 2^20: fold the angle into one turn first (exact)
        x = __builtin_fmod(x, 2 * kPi);
        k = __builtin_nearbyint(x * (2.0 / kPi));
    }
    double r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
    return r;
}

void SinCos(double x, double& s, double& c) {
    int q = 0;
    double r = Reduce(x, q);
    double sr = SinPoly(r), cr = CosPoly(r);
    switch (q) {
        case 0: s = sr, c = cr; break;
        case 1: s = cr, c = -sr; break;
        case 2: s = -sr, c = -cr; break;
        default: s = -cr, c = sr; break;
    }
}

// atan of x in double: atan(x) = pi/2 - atan(1/x) beyond 1, then the half-angle
// step atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))) twice, which leaves
// |u| <= tan(pi/16) < 0.2; the series to u^29 then errs below 2^-60.
double Atan(double x) {
    if (IsNan(x)) return x;
    bool negative = x < 0;
    double t = Fabs(x);
    bool inverted = t > 1;
    if (inverted) t = 1 / t;  // 1/inf is 0
    for (int i = 0; i < 2; ++i) t = t / (1 + Sqrt(1 + t * t));
    double z = t * t;
    double p = 0;
    for (int n = 14; n >= 1; --n) p = p * z + ((n & 1) ? -1.0 : 1.0) / (2 * n + 1);
    double a = 4 * (t + t * z * p);
    if (inverted) a = kPiOver2 - a;
    return negative ? -a : a;
}

double Atan2(double y, double x) {
    if (IsNan(x) || IsNan(y)) return x + y;
    if (y == 0) {
        if (SignBit(x)) return CopySign(kPi, y);
        return y;  // +-0 keeps its sign
    }
    if (x == 0) return CopySign(kPiOver2, y);
    if (IsInf(x)) {
        if (IsInf(y)) return CopySign(SignBit(x) ? 3 * kPiOver4 : kPiOver4, y);
        return SignBit(x) ? CopySign(kPi, y) : CopySign(0.0, y);
    }
    if (IsInf(y)) return CopySign(kPiOver2, y);
    double a = Atan(y / x);  // the quotient of two floats is far from overflow in double
    if (x < 0) a += SignBit(y) ? -kPi : kPi;
    return a;
}

float ToFloat(double d) { return static_cast<float>(d); }

}  // namespace

extern "C" {

// Infinity gives NaN, NaN itself.
float sinf(float x) {
    if (IsInf(x) || IsNan(x)) return x - x;
    if (x == 0) return x;  // keeps the sign of -0
    double s, c;
    SinCos(x, s, c);
    return ToFloat(s);
}

float cosf(float x) {
    if (IsInf(x) || IsNan(x)) return x - x;
    double s, c;
    SinCos(x, s, c);
    return ToFloat(c);
}

void sincosf(float x, float* s, float* c) {
    if (IsInf(x) || IsNan(x)) {
        *s = *c = x - x;
        return;
    }
    if (x == 0) {
        *s = x;
        *c = 1;
        return;
    }
    double ds, dc;
    SinCos(x, ds, dc);
    *s = ToFloat(ds);
    *c = ToFloat(dc);
}

float tanf(float x) {
    if (IsInf(x) || IsNan(x)) return x - x;
    if (x == 0) return x;
    double s, c;
    SinCos(x, s, c);
    return ToFloat(s / c);
}

float atanf(float x) { return ToFloat(Atan(x)); }

float atan2f(float y, float x) { return ToFloat(Atan2(y, x)); }

float asinf(float x) {
    if (!(Fabs(x) <= 1)) return kNaN;  // NaN too
    if (x == 0) return x;
    double d = x;
    return ToFloat(Atan2(d, Sqrt((1 - d) * (1 + d))));
}

float acosf(float x) {
    if (!(Fabs(x) <= 1)) return kNaN;
    double d = x;
    return ToFloat(Atan2(Sqrt((1 - d) * (1 + d)), d));
}

float hypotf(float x, float y) {
    if (IsInf(x) || IsInf(y)) return kInf;
    double dx = x, dy = y;  // squares of floats are exact in double
    return ToFloat(Sqrt(dx * dx + dy * dy));
}

float cbrtf(float x) {
    if (x == 0 || IsNan(x) || IsInf(x)) return x;
    // x = m * 2^e with m in [0.5, 1): scale e to a multiple of 3 and refine the
    // cube root of m (in [1/8, 1)) by Newton's method from a fixed start.
    int e = 0;
    double m = __builtin_frexp(Fabs(static_cast<double>(x)), &e);
    int r = ((e % 3) + 3) % 3;
    m = __builtin_ldexp(m, r);  // now in [0.5, 4)
    e -= r;
    double y = 1.0;
    for (int i = 0; i < 8; ++i) y = y - (y * y * y - m) / (3 * y * y);
    double root = __builtin_ldexp(y, e / 3);
    return ToFloat(SignBit(x) ? -root : root);
}

}  // extern "C"
