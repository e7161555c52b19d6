#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/DateTime.h"

namespace paigow::engine {
class Context;
class DeviceClock;
}  // namespace paigow::engine

namespace paigow::save {

// Reads the date texts the game stores and receives: first by the invariant
// culture's general rules, then by each of the known exact formats. A time
// given in UTC (Z, GMT, UTC or an offset) comes back as the device's local
// time. Reached as context.Service<save::DateParser>().
class DateParser {
public:
    static constexpr std::array<std::string_view, 23> defaultDateTimeFormats{
        "MM/dd/yyyy HH:mm:ss",         "MM/dd/yyyy h:mm:ss tt",
        "MM/dd/yyyy hh:mm:ss tt",      "MM/dd/yyyy",
        "dd/MM/yyyy HH:mm:ss",         "dd/MM/yyyy h:mm:ss tt",
        "dd/MM/yyyy hh:mm:ss tt",      "dd/MM/yyyy",
        "yyyy-MM-ddTHH:mm:ss.FFFFFFZ", "yyyy-MM-ddTHH:mm:ss.FFFFZ",
        "yyyy-MM-ddTHH:mm:ss.FFFZ",    "yyyy-MM-ddTHH:mm:ss.FFZ",
        "yyyy-MM-ddTHH:mm:ssZ",        "yyyy-MM-dd HH:mm:ssZ",
        "yyyy-MM-dd HH:mm:ss.FFFFFF",  "yyyy-MM-dd HH:mm:ss.FFFF",
        "yyyy-MM-dd HH:mm:ss.FFF",     "yyyy-MM-dd HH:mm:ss.FF",
        "yyyy-MM-dd HH:mm:ss",         "yyyy-MM-dd HH:mm.ss.FFFF",
        "yyyy-MM-dd HH:mm.ss.FFF",     "yyyy-MM-dd HH:mm.ss.FF",
        "yyyy-MM-dd HH:mm.ss",
    };

    explicit DateParser(engine::Context& context);

    // The minimum date, and the error "Could not parse: " + text, when
    // nothing reads the text.
    engine::DateTime Parse(std::string_view dateTimeString) const;

    // The general rules, then the formats; nothing when neither reads it.
    // The device clock gives today's date for a time alone and the local
    // offset for a time in UTC.
    static std::optional<engine::DateTime> TryParse(std::string_view text,
                                                    const engine::DeviceClock& clock);
    // The invariant culture's general rules: month/day/year or
    // year-month-day with or without a time, month names in English, a time
    // alone, 12- or 24-hour times, fractions of a second and a zone.
    static std::optional<engine::DateTime> ParseGeneral(std::string_view text,
                                                        const engine::DeviceClock& clock);
    // One exact format of the list above; the whole text must match.
    static std::optional<engine::DateTime> ParseExact(std::string_view text,
                                                      std::string_view format,
                                                      const engine::DeviceClock& clock);

private:
    engine::Context& context;
};

}  // namespace paigow::save
