#include "save/KelTime.h"

#include <string>

#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"

namespace paigow::save {

KelTime::KelTime(engine::Context& runContext) : context(runContext) {}

engine::DateTime KelTime::Parse(std::optional<std::string_view> dateTimeString) const {
    const engine::DeviceClock& clock = context.GetDeviceClock();
    if (!dateTimeString) {
        context.GetLog().Error("DATE TIME STRING IS NULL!!!");
    } else if (auto parsed = DateParser::TryParse(*dateTimeString, clock)) {
        return *parsed;
    }
    context.GetLog().Error("Could not parse: " + std::string(dateTimeString.value_or("")));
    return clock.Now().Date().WithKind(engine::DateTime::Kind::Local);
}

}  // namespace paigow::save
