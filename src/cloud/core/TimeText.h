#pragma once

#include <string>

#include "cloud/Instant.h"

namespace paigow::cloud {

// A moment as the wire writes it: ISO 8601 in UTC with milliseconds,
// "2026-03-01T12:00:00.000Z".
class TimeText {
public:
    static std::string Iso(Instant at);
};

}  // namespace paigow::cloud
