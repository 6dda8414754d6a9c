#pragma once
// Local calendar dates and times for the daily sign-in, and the text forms of
// the stored "LastSignedTime".
//
// Written as ISO 8601 local time, "2026-12-24T00:00:00". Read as ISO 8601 (a
// date alone, a "T" or space before the time, optional seconds, fraction and
// zone suffix, which is ignored: the calendar date is what counts), else as
// the default text form of a date and time, "12/24/2026 00:00:00" (month/day/
// year, 24-hour) or "12/24/2026 12:00:00 AM" (12-hour). Anything else does not
// parse.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct SignDate {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    // The local date and time now (SetClock replaces the source for tests).
    static SignDate Now();
    static void SetClock(std::function<SignDate()> clock);

    // Midnight of the same day, and of the day before.
    SignDate Midnight() const;
    SignDate DayBefore() const;

    std::string ToIso() const;
    static std::optional<SignDate> ParseIso(std::string_view text);
    static std::optional<SignDate> ParseDefaultForm(std::string_view text);
    // ISO 8601 first, then the default form.
    static std::optional<SignDate> Parse(std::string_view text);

    // Whole calendar days from `from`'s date to `to`'s date (negative when
    // `from` is later); the times of day do not count.
    static long DaysBetween(const SignDate& from, const SignDate& to);
};
