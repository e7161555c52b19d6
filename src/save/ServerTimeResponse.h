#pragma once

#include "engine/DateTime.h"

namespace paigow::save {

// The outcome of one time lookup: the time when it worked.
class ServerTimeResponse {
public:
    engine::DateTime DateTime;
    bool WasSuccess = false;

    static ServerTimeResponse Success(engine::DateTime time);
    // The time is left unset.
    static ServerTimeResponse Failiure();
};

}  // namespace paigow::save
