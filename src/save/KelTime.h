#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/DateTime.h"
#include "save/DateParser.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The game's trusted clock. Reached as context.Service<save::KelTime>().
class KelTime {
public:
    static constexpr std::array<std::string_view, 23> defaultDateTimeFormats =
        DateParser::defaultDateTimeFormats;

    explicit KelTime(engine::Context& context);

    // Like DateParser::Parse, except that no text at all logs
    // "DATE TIME STRING IS NULL!!!" first, and that a text nothing reads
    // gives the device's today at midnight.
    engine::DateTime Parse(std::optional<std::string_view> dateTimeString) const;

private:
    engine::Context& context;
};

}  // namespace paigow::save
