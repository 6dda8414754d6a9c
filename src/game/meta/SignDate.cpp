/*
 * Reads, writes and compares plain calendar fields, leaning on the chrono calendar types for month
 * lengths and leap years. Both parsers move a Cursor through the text, fill a SignDate, and accept
 * it only when the whole text is used up and Valid agrees. Day arithmetic converts the date part
 * to a day count, so the date must be a real one; the time of day takes no part.
 */
#include "src/game/meta/SignDate.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

std::function<SignDate()>& Clock() {
    // Built on first use and empty until SetClock fills it; an empty function makes Now read the
    // system clock.
    static std::function<SignDate()> clock;
    return clock;
}

std::chrono::year_month_day Ymd(const SignDate& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

bool Valid(const SignDate& d) {
    // The ranges are tested before Ymd, because chrono's month and day hold only small unsigned
    // values and cannot represent an arbitrary int.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
    // Second 60 is allowed, as a leap second has it.
    if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 60) return false;
    // Catches days the month lacks: 2026-02-29 passes the ranges above but is refused here.
    return Ymd(d).ok();
}

// A reader over the text: fixed-width and variable-width numbers, literals.
struct Cursor {
    std::string_view s;
    size_t i = 0;
    bool done() const { return i == s.size(); }
    // Moves on only when the character matches, so a failed try at an optional mark leaves the
    // place unchanged for the next try.
    bool Lit(char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // `min` to `max` digits.
    bool Num(int& out, size_t min, size_t max) {
        size_t n = 0;
        int v = 0;
        // Stops at `max` digits and leaves the rest: "123" with a max of 2 gives 12 and leaves
        // "3". Callers ask for at most 9 digits, which fit an int.
        while (i < s.size() && n < max && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i++] - '0');
            ++n;
        }
        out = v;
        return n >= min;
    }
};

}  // namespace

SignDate SignDate::Now() {
    if (Clock()) return Clock()();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    SignDate d;
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    d.year = local.tm_year + 1900;
    d.month = local.tm_mon + 1;
    d.day = local.tm_mday;
    d.hour = local.tm_hour;
    d.minute = local.tm_min;
    d.second = local.tm_sec;
    return d;
}

void SignDate::SetClock(std::function<SignDate()> clock) { Clock() = std::move(clock); }

SignDate SignDate::Midnight() const {
    SignDate d = *this;
    d.hour = d.minute = d.second = 0;
    return d;
}

SignDate SignDate::DayBefore() const {
    // Going through a day count carries over months and years: 2026-03-01 gives 2026-02-28, and
    // 2027-01-01 gives 2026-12-31.
    std::chrono::year_month_day ymd{std::chrono::sys_days{Ymd(*this)} - std::chrono::days{1}};
    SignDate d = Midnight();
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return d;
}

std::string SignDate::ToIso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<SignDate> SignDate::ParseIso(std::string_view text) {
    Cursor c{text};
    SignDate d;
    if (!c.Num(d.year, 4, 4) || !c.Lit('-') || !c.Num(d.month, 2, 2) || !c.Lit('-') || !c.Num(d.day, 2, 2))
        return std::nullopt;
    // A date alone skips this block and keeps the default time, 00:00:00.
    if (!c.done()) {
        if (!c.Lit('T') && !c.Lit(' ')) return std::nullopt;
        if (!c.Num(d.hour, 2, 2) || !c.Lit(':') || !c.Num(d.minute, 2, 2)) return std::nullopt;
        if (c.Lit(':') && !c.Num(d.second, 2, 2)) return std::nullopt;
        if (c.Lit('.') || c.Lit(',')) {
            int fraction = 0;
            if (!c.Num(fraction, 1, 9)) return std::nullopt;
        }
        // A "Z" ends the suffix; otherwise a sign must be followed by an offset such as "+05",
        // "+0530" or "+05:30", whose value is checked but not applied.
        if (!c.Lit('Z') && (c.Lit('+') || c.Lit('-'))) {
            int zh = 0, zm = 0;
            if (!c.Num(zh, 2, 2)) return std::nullopt;
            if (c.Lit(':')) {
                if (!c.Num(zm, 2, 2)) return std::nullopt;
            } else {
                c.Num(zm, 0, 2);
            }
            if (zh > 23 || zm > 59) return std::nullopt;
        }
    }
    if (!c.done() || !Valid(d)) return std::nullopt;
    return d;
}

std::optional<SignDate> SignDate::ParseDefaultForm(std::string_view text) {
    Cursor c{text};
    SignDate d;
    if (!c.Num(d.month, 1, 2) || !c.Lit('/') || !c.Num(d.day, 1, 2) || !c.Lit('/') || !c.Num(d.year, 4, 4) ||
        !c.Lit(' ') || !c.Num(d.hour, 1, 2) || !c.Lit(':') || !c.Num(d.minute, 2, 2) || !c.Lit(':') ||
        !c.Num(d.second, 2, 2))
        return std::nullopt;
    if (c.Lit(' ')) {
        const bool am = c.Lit('A'), pm = !am && c.Lit('P');
        if ((!am && !pm) || !c.Lit('M') || d.hour < 1 || d.hour > 12) return std::nullopt;
        // Hour 12 wraps to 0 before the PM half is added: 12 AM gives 0, 12 PM gives 12 and 3 PM
        // gives 15.
        d.hour = d.hour % 12 + (pm ? 12 : 0);
    }
    if (!c.done() || !Valid(d)) return std::nullopt;
    return d;
}

std::optional<SignDate> SignDate::Parse(std::string_view text) {
    if (auto d = ParseIso(text)) return d;
    return ParseDefaultForm(text);
}

long SignDate::DaysBetween(const SignDate& from, const SignDate& to) {
    // From 2026-12-31 23:59 to 2027-01-01 00:01 is 1, though only two minutes pass.
    return static_cast<long>((std::chrono::sys_days{Ymd(to)} - std::chrono::sys_days{Ymd(from)}).count());
}
