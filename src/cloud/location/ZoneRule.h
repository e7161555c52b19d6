#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// A time zone's rule as the POSIX TZ text at the end of a zone file gives it
// ("CET-1CEST,M3.5.0,M10.5.0/3"): the offset and name of standard time and,
// where the zone keeps summer time, those of summer time and the two yearly
// changes. It covers every instant after the file's last listed change.
class ZoneRule {
public:
    struct Reading {
        // Seconds east of UTC.
        int utcOffsetSeconds = 0;
        bool isDaylightSaving = false;
        std::string abbreviation;
    };

    // Nullopt when the text is not a rule this reader understands.
    static std::optional<ZoneRule> Parse(std::string_view text);

    Reading At(std::int64_t unixSeconds) const;

private:
    // One yearly change: a day of the year and a local time of day.
    struct Change {
        enum class Kind { JulianNoLeap, ZeroBased, MonthWeekDay } kind = Kind::MonthWeekDay;
        int day = 0;
        int month = 0;
        int week = 0;
        // Seconds after local midnight; may be negative or beyond a day.
        int timeSeconds = 2 * 3600;
    };

    static std::int64_t ChangeAt(const Change& change, std::int64_t year, int utcOffsetSeconds);

    Reading standard;
    std::optional<Reading> summer;
    Change toSummer;
    Change toStandard;
};

}  // namespace paigow::cloud
