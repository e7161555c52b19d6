#pragma once

#include <string>

#include "save/PlayFabErrorCode.h"

namespace paigow::save {

// A failed cloud call, as its failure callback receives it.
struct PlayFabError {
    PlayFabErrorCode Error = PlayFabErrorCode::UnknownError;
    // The HTTP status of the answer; 0 when none came.
    int HttpCode = 0;
    // The service's errorMessage, or the game's own text for codes it makes.
    std::string ErrorMessage;
    // Set with APIClientRequestRateLimitExceeded: seconds to wait.
    int RetryAfterSeconds = 0;

    // One line for the log: the code's name, its number and the message.
    // Never holds a ticket, token or device identifier.
    std::string Report() const;
};

}  // namespace paigow::save
