/*
 * Splits a moment into its UTC day and the time since that midnight, then prints both as one text.
 */
#include "cloud/core/TimeText.h"

#include <cstdio>

namespace paigow::cloud {

std::string TimeText::Iso(Instant at) {
    using namespace std::chrono;
    // Rounds down rather than toward zero, so the time of day is never negative: 1 ms before 1970
    // gives 1969-12-31 and 23:59:59.999.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(at - day);
    char text[32];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

}  // namespace paigow::cloud
