/*
 * Parses a POSIX TZ text and works out whether standard or summer time holds at an instant. Parse
 * drives RuleReader from left to right and gives up at the first part that does not fit. At finds
 * the local year, has ChangeAt turn both yearly changes into UTC instants, and compares. The date
 * helpers convert between day counts and civil dates, with years that start in March.
 */
#include "cloud/location/ZoneRule.h"

#include <cctype>

namespace paigow::cloud {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // January and February count as the end of the previous year, so the leap day comes last.
    // 1970-01-01 becomes year 1969, month 10, day 306, and the result is 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92 and
    // so on.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil, for the year alone. Day 0 gives year 1969 of the March count and
// shifted month 10, so one is added to make 1970.
std::int64_t YearOfDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int shiftedMonth = static_cast<int>((5 * dayOfYear + 2) / 153);
    return yearOfEra + era * 400 + (shiftedMonth >= 10 ? 1 : 0);
}

// Rounds down where plain division rounds toward zero: -18000 over 86400 is -1, the day before
// 1970, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool IsLeap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, which Parse ensures for the rules it accepts.
int DaysInMonth(std::int64_t year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Reads the rule text from left to right.
class RuleReader {
public:
    explicit RuleReader(std::string_view rule) : text(rule) {}

    bool AtEnd() const { return position == text.size(); }
    bool Take(char c) {
        if (position < text.size() && text[position] == c) {
            ++position;
            return true;
        }
        return false;
    }
    // The zero character stands for the end of the text.
    char Peek() const { return position < text.size() ? text[position] : '\0'; }

    // "CET", or "<+03>" for names that are not letters.
    std::optional<std::string> Name() {
        if (Take('<')) {
            const std::size_t close = text.find('>', position);
            if (close == std::string_view::npos || close == position) return std::nullopt;
            std::string name(text.substr(position, close - position));
            position = close + 1;
            return name;
        }
        // A plain name ends at the first character that is not a letter, so "CET-1CEST" yields
        // "CET"; fewer than three letters is an error.
        const std::size_t start = position;
        while (position < text.size() && std::isalpha(static_cast<unsigned char>(text[position])))
            ++position;
        if (position - start < 3) return std::nullopt;
        return std::string(text.substr(start, position - start));
    }

    // [+-]hh[:mm[:ss]] in seconds.
    std::optional<int> Duration(int maxHours) {
        int sign = 1;
        if (Take('-')) {
            sign = -1;
        } else {
            // A plus sign is optional and changes nothing, so the result is ignored.
            Take('+');
        }
        const std::optional<int> hours = Number(maxHours);
        if (!hours) return std::nullopt;
        int seconds = *hours * 3600;
        if (Take(':')) {
            const std::optional<int> minutes = Number(59);
            if (!minutes) return std::nullopt;
            seconds += *minutes * 60;
            if (Take(':')) {
                const std::optional<int> secs = Number(59);
                if (!secs) return std::nullopt;
                seconds += *secs;
            }
        }
        // The sign covers the whole sum: "-3:30" is -(10800 + 1800) = -12600.
        return sign * seconds;
    }

    std::optional<int> Number(int max) {
        const std::size_t start = position;
        int value = 0;
        while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
            value = value * 10 + (text[position] - '0');
            // Checking the limit at every digit also keeps a long run of digits from overflowing.
            if (value > max) return std::nullopt;
            ++position;
        }
        if (position == start) return std::nullopt;
        return value;
    }

private:
    std::string_view text;
    std::size_t position = 0;
};

}  // namespace

std::optional<ZoneRule> ZoneRule::Parse(std::string_view text) {
    RuleReader reader(text);
    ZoneRule rule;
    const auto standardName = reader.Name();
    // A TZ offset counts hours west of Greenwich; the reading counts east.
    const auto standardOffset = standardName ? reader.Duration(24) : std::nullopt;
    // A missing name leaves the offset empty as well, so one test covers both.
    if (!standardOffset) return std::nullopt;
    // "CET-1" reads as -3600 and is stored as 3600, east of Greenwich.
    rule.standard = {-*standardOffset, false, *standardName};
    if (reader.AtEnd()) return rule;

    const auto summerName = reader.Name();
    if (!summerName) return std::nullopt;
    // Summer time without an offset of its own is one hour ahead of standard time.
    int summerOffset = rule.standard.utcOffsetSeconds + 3600;
    if (reader.Peek() != ',' && !reader.AtEnd()) {
        const auto offset = reader.Duration(24);
        if (!offset) return std::nullopt;
        summerOffset = -*offset;
    }
    rule.summer = Reading{summerOffset, true, *summerName};
    // Without changes the default is the United States' rule.
    rule.toSummer = {Change::Kind::MonthWeekDay, 0, 3, 2, 2 * 3600};
    rule.toStandard = {Change::Kind::MonthWeekDay, 0, 11, 1, 2 * 3600};
    if (reader.AtEnd()) return rule;

    // The text gives the change to summer time first, then the change back.
    for (Change* change : {&rule.toSummer, &rule.toStandard}) {
        if (!reader.Take(',')) return std::nullopt;
        *change = Change{};
        if (reader.Take('M')) {
            const auto month = reader.Number(12);
            const auto week = month && reader.Take('.') ? reader.Number(5) : std::nullopt;
            const auto day = week && reader.Take('.') ? reader.Number(6) : std::nullopt;
            // A missing number or dot leaves the values after it empty, so testing day is enough
            // before month and week are read. Week 5 means the last such weekday of the month.
            if (!day || *month < 1 || *week < 1) return std::nullopt;
            *change = {Change::Kind::MonthWeekDay, *day, *month, *week, 2 * 3600};
        } else if (reader.Take('J')) {
            const auto day = reader.Number(365);
            if (!day || *day < 1) return std::nullopt;
            *change = {Change::Kind::JulianNoLeap, *day, 0, 0, 2 * 3600};
        } else {
            // A bare number counts from 0 with February 29th included, unlike the J form, which
            // starts at 1.
            const auto day = reader.Number(365);
            if (!day) return std::nullopt;
            *change = {Change::Kind::ZeroBased, *day, 0, 0, 2 * 3600};
        }
        // The time may be negative or run past a day: "/-1" means 23:00 on the day before. Without
        // it the change is at 02:00.
        if (reader.Take('/')) {
            const auto time = reader.Duration(167);
            if (!time) return std::nullopt;
            change->timeSeconds = *time;
        }
    }
    // Text left over rejects the whole rule rather than being ignored.
    if (!reader.AtEnd()) return std::nullopt;
    return rule;
}

// The offset must be the one in force just before the change, because the rule's time is read off
// that clock. Taking it away turns the local time into UTC.
std::int64_t ZoneRule::ChangeAt(const Change& change, std::int64_t year, int utcOffsetSeconds) {
    std::int64_t days = 0;
    switch (change.kind) {
        case Change::Kind::JulianNoLeap:
            // Day 60 is always March 1st: February 29th is never counted.
            days = DaysFromCivil(year, 1, 1) + change.day - 1 +
                   (IsLeap(year) && change.day >= 60 ? 1 : 0);
            break;
        case Change::Kind::ZeroBased:
            days = DaysFromCivil(year, 1, 1) + change.day;
            break;
        case Change::Kind::MonthWeekDay: {
            const std::int64_t first = DaysFromCivil(year, change.month, 1);
            // 1970-01-01 was a Thursday (weekday 4, Sunday being 0).
            const int firstWeekday = static_cast<int>(((first % 7) + 11) % 7);
            // The first matching weekday plus whole weeks may run past the month, and the loop
            // then steps back. For M10.5.0 in 2026, October 1st is a Thursday, so 1 + 3 + 28 = 32
            // becomes the 25th.
            int dayOfMonth = 1 + (change.day - firstWeekday + 7) % 7 + (change.week - 1) * 7;
            while (dayOfMonth > DaysInMonth(year, change.month)) dayOfMonth -= 7;
            days = first + dayOfMonth - 1;
            break;
        }
    }
    return days * 86400 + change.timeSeconds - utcOffsetSeconds;
}

ZoneRule::Reading ZoneRule::At(std::int64_t unixSeconds) const {
    if (!summer) return standard;
    // The year is taken from the local date, as the rule's days are local: 23:30 UTC on December
    // 31st is already the next year at +1 hour.
    const std::int64_t localDays = FloorDiv(unixSeconds + standard.utcOffsetSeconds, 86400);
    const std::int64_t year = YearOfDays(localDays);
    // The change to summer time happens at a standard-time clock reading, the
    // change back at a summer-time one.
    const std::int64_t start = ChangeAt(toSummer, year, standard.utcOffsetSeconds);
    const std::int64_t end = ChangeAt(toStandard, year, summer->utcOffsetSeconds);
    // In the southern hemisphere summer time starts late in the year and ends early, so start
    // comes after end. Summer is then everything outside the gap from end to start, which makes
    // January summer and July standard.
    const bool inSummer = start < end ? (unixSeconds >= start && unixSeconds < end)
                                      : !(unixSeconds >= end && unixSeconds < start);
    return inSummer ? *summer : standard;
}

}  // namespace paigow::cloud
