/*
 * Builds the one-line log text of a failed cloud call, leaving out the parts that are not set.
 */
#include "save/PlayFabError.h"

namespace paigow::save {

// A full line reads "APIClientRequestRateLimitExceeded (1199) HTTP 429: slow down (retry after 5
// s)"; with only the code set it ends after the number.
std::string PlayFabError::Report() const {
    std::string report(NameOf(Error));
    report += " (" + std::to_string(static_cast<int>(Error)) + ")";
    if (HttpCode != 0) report += " HTTP " + std::to_string(HttpCode);
    if (!ErrorMessage.empty()) report += ": " + ErrorMessage;
    if (RetryAfterSeconds > 0)
        report += " (retry after " + std::to_string(RetryAfterSeconds) + " s)";
    return report;
}

}  // namespace paigow::save
