/*
 * Turns a call's result or its CallError into a CloudResponse. Failure gets the name, number and
 * HTTP status from Describe, and both paths serialise through Text, which EventLog also uses for
 * an event's detail.
 */
#include "cloud/core/Envelope.h"

namespace paigow::cloud {

namespace {

std::string_view StatusText(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "BadRequest";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "NotFound";
        case 409:
            return "Conflict";
        case 413:
            return "PayloadTooLarge";
        case 429:
            return "TooManyRequests";
        default:
            // 500 lands here; any new status in ErrorDescriptions needs its own case, or it reads
            // as a server error.
            return "InternalServerError";
    }
}

}  // namespace

CloudResponse Envelope::Success(const nlohmann::json& data) {
    const nlohmann::json body = {{"code", 200}, {"status", "OK"}, {"data", data}};
    return CloudResponse{200, Text(body), std::nullopt};
}

CloudResponse Envelope::Failure(const CallError& error) {
    const ErrorDescription& description = Describe(error.Code());
    nlohmann::json body = {
        {"code", description.httpStatus}, {"status", StatusText(description.httpStatus)},
        {"error", description.name},      {"errorCode", description.number},
        {"errorMessage", error.what()},
    };
    // The wait goes out twice, in the body and in the response itself; without one the key is
    // absent.
    if (error.RetryAfterSeconds()) body["retryAfterSeconds"] = *error.RetryAfterSeconds();
    return CloudResponse{description.httpStatus, Text(body), error.RetryAfterSeconds()};
}

std::string Envelope::Text(const nlohmann::json& value) {
    // -1 keeps the text on one line. With replace, bytes that aren't valid UTF-8 become U+FFFD,
    // where the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace paigow::cloud
