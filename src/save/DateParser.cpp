/*
 * Turns dates in ISO-like, numeric and English notations into a DateTime. TryParse first lets
 * ParseGeneral recognise the layout from the text, then tries the fixed formats in order and takes
 * the first that fits. Both ways move a Scanner over the text, collect the parts in a Fields and
 * pass it to Build, which checks the ranges and converts zones. The free-form readers put the
 * cursor back when they fail, so that the next one can try the same spot, and a result needs the
 * whole text to be consumed.
 */
#include "save/DateParser.h"

#include <cstdint>
#include <string>

#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "save/InvariantText.h"

namespace paigow::save {

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Tests ASCII letters only, independent of the locale, so any other byte ends a word.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The parts a text names; absent parts take their defaults.
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    // While false, Build replaces year, month and day with the device's current date.
    bool hasDate = false;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Counted in units of 100 ns, ten million to the second.
    std::int64_t fractionTicks = 0;
    enum class Mark { None, AM, PM } mark = Mark::None;
    bool hasZone = false;
    std::int64_t zoneOffsetMinutes = 0;  // the text's offset east of UTC
};

// Turns the fields into a date: a date-less time falls on the device's
// today, a time in a zone is moved into the device's local time.
std::optional<DateTime> Build(Fields f, const engine::DeviceClock& clock) {
    // Converts a 12-hour time: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. An hour above
    // 12 with a mark, such as 13:00 PM, is refused.
    if (f.mark != Fields::Mark::None) {
        if (f.hour > 12) return std::nullopt;
        if (f.mark == Fields::Mark::AM && f.hour == 12) f.hour = 0;
        if (f.mark == Fields::Mark::PM && f.hour != 12) f.hour += 12;
    }
    // No lower bound is needed, since the scanner reads no signs into these parts. 24:00 and a
    // leap second of 60 are refused.
    if (f.hour > 23 || f.minute > 59 || f.second > 59) return std::nullopt;
    if (!f.hasDate) {
        const DateTime today = clock.Now();
        f.year = today.Year();
        f.month = today.Month();
        f.day = today.Day();
    }
    // Comes before FromParts, so that only a date IsValidDate accepts is built.
    if (!DateTime::IsValidDate(f.year, f.month, f.day)) return std::nullopt;
    DateTime result = DateTime::FromParts(f.year, f.month, f.day, f.hour, f.minute, f.second) +
                      TimeSpan(f.fractionTicks);
    if (!f.hasZone) return result;
    // Goes by way of UTC: 12:00 at +02:00 has an offset of 120 minutes and is 10:00 UTC, which a
    // device one hour east of UTC gets as 11:00.
    const TimeSpan localOffset = clock.Now() - clock.UtcNow();
    const DateTime utc = result - TimeSpan::FromMinutes(static_cast<double>(f.zoneOffsetMinutes));
    return (utc + localOffset).WithKind(DateTime::Kind::Local);
}

// Reads a text from left to right.
class Scanner {
public:
    // Keeps a view and no copy, so the text must outlive the scanner and the words taken from it.
    explicit Scanner(std::string_view source) : text(source) {}

    bool AtEnd() const { return i >= text.size(); }
    std::size_t Position() const { return i; }
    void Reset(std::size_t position) { i = position; }
    // The null character at the end lets callers look at the next character without testing for
    // the end first.
    char Peek() const { return AtEnd() ? '\0' : text[i]; }

    bool SkipSpaces() {
        const std::size_t start = i;
        while (!AtEnd() && InvariantText::IsWhiteSpace(text[i])) ++i;
        return i > start;
    }
    bool Match(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    // Between min and max digits, as many as there are; on failure nothing
    // is consumed.
    std::optional<int> Digits(std::size_t min, std::size_t max, std::size_t* count = nullptr) {
        std::size_t n = 0;
        int value = 0;
        // Stops at max even if more digits follow; Number is the variant that refuses those. Nine
        // digits are the most that surely fit an int, so max must not exceed that.
        while (n < max && i + n < text.size() && InvariantText::IsDigit(text[i + n])) {
            value = value * 10 + (text[i + n] - '0');
            ++n;
        }
        if (n < min) return std::nullopt;
        i += n;
        if (count != nullptr) *count = n;
        return value;
    }
    // A whole run of digits (no more may follow).
    std::optional<int> Number(std::size_t min, std::size_t max, std::size_t* count = nullptr) {
        const std::size_t start = i;
        std::size_t n = 0;
        const auto value = Digits(min, max, &n);
        // A digit left over means the run was longer than max. Asked for one or two digits, 2024
        // fails here and is not taken as 20.
        if (!value || InvariantText::IsDigit(Peek())) {
            i = start;
            return std::nullopt;
        }
        if (count != nullptr) *count = n;
        return value;
    }
    // The fraction of a second of up to seven digits kept; later digits are
    // read and dropped.
    std::int64_t Fraction(std::size_t maxDigits, std::size_t* count) {
        std::int64_t ticks = 0;
        std::size_t n = 0;
        while (n < maxDigits && !AtEnd() && InvariantText::IsDigit(text[i])) {
            // Digits past the seventh are cut off without rounding, yet still counted and
            // consumed.
            if (n < 7) ticks = ticks * 10 + (text[i] - '0');
            ++n;
            ++i;
        }
        // Scales a short fraction to seven places: .25 is read as 25 and five multiplications make
        // it 2500000, a quarter of a second in ticks.
        for (std::size_t k = n; k < 7; ++k) ticks *= 10;
        *count = n;
        return ticks;
    }
    // Returns an empty view, and moves nothing, when no letter is at the cursor.
    std::string_view Word() {
        const std::size_t start = i;
        while (!AtEnd() && IsLetter(text[i])) ++i;
        return text.substr(start, i - start);
    }
    // The word at the cursor if it is one of the given ones (whole word).
    bool MatchWord(std::string_view word) {
        const std::size_t start = i;
        // Word takes the full run of letters, so "A" does not match the start of "AM" and the
        // order in which callers test the two is free.
        if (InvariantText::EqualsIgnoreCase(Word(), word)) return true;
        i = start;
        return false;
    }

private:
    std::string_view text;
    std::size_t i = 0;
};

// The position in the list gives the month number, so the order matters.
constexpr std::array<std::string_view, 12> monthNames{
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::string_view, 7> dayNames{"sunday",   "monday", "tuesday", "wednesday",
                                                   "thursday", "friday", "saturday"};

// 1..12 for a full or three-letter English month name.
std::optional<int> MonthFromName(std::string_view word) {
    for (std::size_t m = 0; m < monthNames.size(); ++m) {
        if (InvariantText::EqualsIgnoreCase(word, monthNames[m]) ||
            (word.size() == 3 &&
             InvariantText::EqualsIgnoreCase(word, monthNames[m].substr(0, 3)))) {
            return static_cast<int>(m) + 1;
        }
    }
    // Four letters long, so neither the full name nor the three-letter rule above covers it.
    if (InvariantText::EqualsIgnoreCase(word, "sept")) return 9;
    return std::nullopt;
}

bool IsDayName(std::string_view word) {
    for (const auto name : dayNames) {
        if (InvariantText::EqualsIgnoreCase(word, name) ||
            (word.size() == 3 && InvariantText::EqualsIgnoreCase(word, name.substr(0, 3)))) {
            return true;
        }
    }
    return false;
}

int ExpandYear(int year, std::size_t digits) {
    // Two-digit years fall in 1950..2049.
    if (digits > 2) return year;
    // 49 becomes 2049 and 50 becomes 1950. The number of typed digits decides, not the value, so
    // 0049 stays year 49.
    return year < 50 ? 2000 + year : 1900 + year;
}

// yyyy-M-d, yyyy/M/d or yyyy.M.d
bool ReadYearFirstDate(Scanner& s, Fields& f) {
    const std::size_t start = s.Position();
    // Exactly four digits are required, which is what tells this layout from the month-first one.
    const auto year = s.Number(4, 4);
    const char separator = s.Peek();
    // The same separator must stand in both places: 2024-03-05 is read, 2024-03/05 is not.
    if (year && (separator == '-' || separator == '/' || separator == '.') && s.Match(separator)) {
        const auto month = s.Number(1, 2);
        if (month && s.Match(separator)) {
            if (const auto day = s.Number(1, 2)) {
                f = Fields{.year = *year, .month = *month, .day = *day, .hasDate = true};
                return true;
            }
        }
    }
    s.Reset(start);
    return false;
}

// M/d/yyyy, M-d-yyyy, M.d.yyyy, two-digit years, or M/d of this year.
bool ReadMonthFirstDate(Scanner& s, Fields& f, const engine::DeviceClock& clock) {
    const std::size_t start = s.Position();
    const auto month = s.Number(1, 2);
    const char separator = s.Peek();
    if (month && (separator == '/' || separator == '-' || separator == '.') && s.Match(separator)) {
        if (const auto day = s.Number(1, 2)) {
            const std::size_t afterDay = s.Position();
            std::size_t digits = 0;
            std::optional<int> year;
            if (s.Match(separator)) year = s.Number(1, 4, &digits);
            if (!year) {
                // Only the slash form may leave the year out: 3/14 is a date of this year, while
                // 3-14 and 3.14 are refused.
                if (separator != '/') {
                    s.Reset(start);
                    return false;
                }
                s.Reset(afterDay);
                year = clock.Now().Year();
                // Marks the clock's year as complete, so that ExpandYear does not add a century to
                // it.
                digits = 4;
            }
            f = Fields{
                .year = ExpandYear(*year, digits), .month = *month, .day = *day, .hasDate = true};
            return true;
        }
    }
    s.Reset(start);
    return false;
}

// d MMM yyyy, MMM d yyyy, MMM d, yyyy (English month names).
bool ReadNamedMonthDate(Scanner& s, Fields& f) {
    const std::size_t start = s.Position();
    // A leading number selects the day-first order. The separators are optional, so 5 Mar 2024,
    // 5-Mar-2024, 5Mar2024 and Mar. 5, 2024 give the same date.
    std::optional<int> day = s.Number(1, 2);
    std::optional<int> month;
    if (day) {
        s.SkipSpaces();
        s.Match('-');
        s.SkipSpaces();
        month = MonthFromName(s.Word());
    } else {
        month = MonthFromName(s.Word());
        s.Match('.');
        s.SkipSpaces();
        if (month) day = s.Number(1, 2);
    }
    if (month && day) {
        s.Match(',');
        s.SkipSpaces();
        s.Match('-');
        s.SkipSpaces();
        if (const auto year = s.Number(4, 4)) {
            f = Fields{.year = *year, .month = *month, .day = *day, .hasDate = true};
            return true;
        }
    }
    s.Reset(start);
    return false;
}

// H:mm[:ss[.fffffff]] [AM|PM]
bool ReadTime(Scanner& s, Fields& f) {
    const std::size_t start = s.Position();
    const auto hour = s.Number(1, 2);
    // The colon is what makes a number an hour; 10 AM without minutes is not a time here.
    if (!hour || !s.Match(':')) {
        s.Reset(start);
        return false;
    }
    const auto minute = s.Number(1, 2);
    if (!minute) {
        s.Reset(start);
        return false;
    }
    // Written before the seconds are checked, so a call that fails later can leave an hour and
    // minute in f.
    f.hour = *hour;
    f.minute = *minute;
    if (s.Match(':')) {
        const auto second = s.Number(1, 2);
        if (!second) {
            s.Reset(start);
            return false;
        }
        f.second = *second;
        if (s.Match('.')) {
            std::size_t digits = 0;
            f.fractionTicks = s.Fraction(64, &digits);
            // A point needs at least one digit after it, so 10:30:15. is refused.
            if (digits == 0) {
                s.Reset(start);
                return false;
            }
        }
    }
    const std::size_t beforeMark = s.Position();
    s.SkipSpaces();
    if (s.MatchWord("AM") || s.MatchWord("A")) {
        f.mark = Fields::Mark::AM;
    } else if (s.MatchWord("PM") || s.MatchWord("P")) {
        f.mark = Fields::Mark::PM;
    } else {
        // Gives back the spaces as well when no mark follows; ReadZone skips them itself.
        s.Reset(beforeMark);
    }
    return true;
}

// Z, GMT, UTC, or +hh, +hh:mm, +hhmm (or with -).
bool ReadZone(Scanner& s, Fields& f) {
    const std::size_t start = s.Position();
    s.SkipSpaces();
    if (s.MatchWord("Z") || s.MatchWord("GMT") || s.MatchWord("UTC")) {
        f.hasZone = true;
        f.zoneOffsetMinutes = 0;
        // GMT+01:00 names an offset from GMT.
        if (s.Peek() != '+' && s.Peek() != '-') return true;
    }
    const char sign = s.Peek();
    if (sign == '+' || sign == '-') {
        s.Match(sign);
        std::size_t digits = 0;
        const auto hours = s.Number(1, 4, &digits);
        if (hours) {
            int h = *hours;
            int m = 0;
            // Three or four digits hold hours and minutes together: +0530 is read as 530, which
            // splits into 5 and 30 and gives 330 minutes. One or two digits are hours, with
            // minutes only after a colon.
            if (digits > 2) {
                h = *hours / 100;
                m = *hours % 100;
            } else if (s.Match(':')) {
                const auto minutes = s.Number(2, 2);
                if (!minutes) {
                    s.Reset(start);
                    return false;
                }
                m = *minutes;
            }
            if (h <= 14 && m <= 59) {
                f.hasZone = true;
                f.zoneOffsetMinutes = (sign == '-' ? -1 : 1) * (h * 60 + m);
                return true;
            }
        }
    }
    // Gives back everything, a GMT already read included. GMT+99 thus stays unread, and
    // ParseGeneral refuses the text for what is left over.
    s.Reset(start);
    return f.hasZone;
}

// Matches one run of a format letter (or one literal) against the text.
bool MatchFormatToken(Scanner& s, std::string_view format, std::size_t& k, Fields& f,
                      bool& skipFraction) {
    // A run of one letter is one token. A single M, d, H or h takes one or two digits and a longer
    // run takes two; y takes as many as the run, while m and s take two whatever its length.
    const char letter = format[k];
    std::size_t run = 1;
    while (k + run < format.size() && format[k + run] == letter) ++run;
    // Uses Digits and not Number, so fields may touch: under yyyyMMdd, 20240305 splits into 2024,
    // 03 and 05.
    const auto exact = [&](std::size_t digits) { return s.Digits(digits, digits); };
    std::optional<int> value;
    switch (letter) {
        case 'M':
            value = run == 1 ? s.Digits(1, 2) : exact(2);
            if (value) f.month = *value;
            break;
        case 'd':
            value = run == 1 ? s.Digits(1, 2) : exact(2);
            if (value) f.day = *value;
            break;
        case 'y':
            value = exact(run);
            if (value) f.year = *value;
            // Only a year makes the date count; without one Build fills in today's.
            f.hasDate = true;
            break;
        case 'H':
        case 'h':
            value = run == 1 ? s.Digits(1, 2) : exact(2);
            if (value) f.hour = *value;
            break;
        case 'm':
            value = exact(2);
            if (value) f.minute = *value;
            break;
        case 's':
            value = exact(2);
            if (value) f.second = *value;
            break;
        case 't': {
            const std::size_t start = s.Position();
            const std::string_view word = s.Word();
            if (InvariantText::EqualsIgnoreCase(word, "AM")) {
                f.mark = Fields::Mark::AM;
            } else if (InvariantText::EqualsIgnoreCase(word, "PM")) {
                f.mark = Fields::Mark::PM;
            } else {
                s.Reset(start);
                return false;
            }
            k += run;
            return true;
        }
        case 'F': {
            // The run gives the most digits read, and none at all is accepted. If the point was
            // missing no digits are looked for, so a digit belonging to the next token is not
            // swallowed.
            if (!skipFraction) {
                std::size_t digits = 0;
                f.fractionTicks = s.Fraction(run, &digits);
            }
            skipFraction = false;
            k += run;
            return true;
        }
        case 'Z':
            if (!(s.MatchWord("Z") || s.MatchWord("GMT"))) return false;
            // The offset stays at its default of 0, so Build treats the time as UTC.
            f.hasZone = true;
            k += 1;
            return true;
        case '.':
            // A point before optional fraction digits may be left out with them.
            if (!s.Match('.')) {
                if (k + 1 < format.size() && format[k + 1] == 'F') {
                    skipFraction = true;
                    k += 1;
                    return true;
                }
                return false;
            }
            k += 1;
            return true;
        // Any other character must match itself, case included, and repeats are matched one at a
        // time.
        default:
            if (!s.Match(letter)) return false;
            k += 1;
            return true;
    }
    // Only the number tokens get here; the other cases have returned and moved k themselves.
    if (!value) return false;
    k += run;
    return true;
}

}  // namespace

DateParser::DateParser(engine::Context& runContext) : context(runContext) {}

DateTime DateParser::Parse(std::string_view dateTimeString) const {
    // A failure is logged and comes back as MinValue, so a caller that must tell it from a real
    // date needs TryParse.
    if (auto parsed = TryParse(dateTimeString, context.GetDeviceClock())) return *parsed;
    context.GetLog().Error("Could not parse: " + std::string(dateTimeString));
    return DateTime::MinValue();
}

std::optional<DateTime> DateParser::TryParse(std::string_view text,
                                             const engine::DeviceClock& clock) {
    // Goes first, so a text that both ways could read gets the free-form reading.
    if (auto general = ParseGeneral(text, clock)) return general;
    for (const std::string_view format : defaultDateTimeFormats) {
        if (auto exact = ParseExact(text, format, clock)) return exact;
    }
    return std::nullopt;
}

std::optional<DateTime> DateParser::ParseGeneral(std::string_view text,
                                                 const engine::DeviceClock& clock) {
    Scanner s(text);
    s.SkipSpaces();
    {
        const std::size_t start = s.Position();
        // A day name is skipped and not compared with the date that follows.
        if (IsDayName(s.Word())) {
            s.Match(',');
            s.SkipSpaces();
        } else {
            s.Reset(start);
        }
    }
    Fields f;
    bool isoDate = false;
    if (ReadYearFirstDate(s, f)) {
        isoDate = true;
    } else if (!ReadNamedMonthDate(s, f)) {
        // A time alone must not be read as a month and day.
        const std::size_t start = s.Position();
        // A scratch target: this is only a trial, the time is read again into f below, and f must
        // stay untouched until then.
        Fields timeOnly;
        if (!ReadTime(s, timeOnly)) {
            s.Reset(start);
            ReadMonthFirstDate(s, f, clock);
        } else {
            s.Reset(start);
        }
    }
    const bool hasDate = f.hasDate;
    const std::size_t afterDate = s.Position();
    bool separated = s.SkipSpaces();
    // The T is accepted only straight after a year-first date; other dates need a space before the
    // time.
    if (isoDate && !separated && s.Match('T')) separated = true;
    const bool hasTime = (!hasDate || separated) && ReadTime(s, f);
    // f may hold parts of a time that failed, but then unread text remains after the date and the
    // end test below refuses it.
    if (!hasTime) s.Reset(afterDate);
    if (!hasDate && !hasTime) return std::nullopt;
    // A missing zone is no error, so the result is ignored. Since a zone is looked for only after
    // a time, 2024-03-05Z is refused.
    if (hasTime) ReadZone(s, f);
    s.SkipSpaces();
    if (!s.AtEnd()) return std::nullopt;
    return Build(f, clock);
}

std::optional<DateTime> DateParser::ParseExact(std::string_view text, std::string_view format,
                                               const engine::DeviceClock& clock) {
    Scanner s(text);
    Fields f;
    bool skipFraction = false;
    std::size_t k = 0;
    while (k < format.size()) {
        // Each token that matches moves k on by at least one, so the loop ends.
        if (!MatchFormatToken(s, format, k, f, skipFraction)) return std::nullopt;
    }
    // Unlike ParseGeneral, this skips no spaces of its own: a trailing space that the format does
    // not name refuses the text.
    if (!s.AtEnd()) return std::nullopt;
    return Build(f, clock);
}

}  // namespace paigow::save
