/*
 * Turns error codes into names for the log and the service's numbers into codes, both by walking
 * through one table. NameOf serves PlayFabError::Report and the login log lines. A number that is
 * not in the table becomes UnknownError, so PlayFabErrorCodeOf does not return a value outside the
 * enum.
 */
#include "save/PlayFabErrorCode.h"

#include <array>
#include <utility>

namespace paigow::save {

namespace {

using Named = std::pair<PlayFabErrorCode, std::string_view>;

// A new code needs a row here and a higher array size. Too many rows for the size do not compile,
// but too few leave trailing pairs with code 0 and an empty name.
constexpr std::array<Named, 27> Names{{
    {PlayFabErrorCode::Success, "Success"},
    {PlayFabErrorCode::UnknownError, "UnknownError"},
    {PlayFabErrorCode::ConnectionError, "ConnectionError"},
    {PlayFabErrorCode::InvalidParams, "InvalidParams"},
    {PlayFabErrorCode::AccountNotFound, "AccountNotFound"},
    {PlayFabErrorCode::AccountAlreadyLinked, "AccountAlreadyLinked"},
    {PlayFabErrorCode::LinkedAccountAlreadyClaimed, "LinkedAccountAlreadyClaimed"},
    {PlayFabErrorCode::AccountNotLinked, "AccountNotLinked"},
    {PlayFabErrorCode::InvalidReceipt, "InvalidReceipt"},
    {PlayFabErrorCode::ReceiptAlreadyUsed, "ReceiptAlreadyUsed"},
    {PlayFabErrorCode::UserisNotValid, "UserisNotValid"},
    {PlayFabErrorCode::NotAuthorized, "NotAuthorized"},
    {PlayFabErrorCode::FacebookAPIError, "FacebookAPIError"},
    {PlayFabErrorCode::LinkedIdentifierAlreadyClaimed, "LinkedIdentifierAlreadyClaimed"},
    {PlayFabErrorCode::APIClientRequestRateLimitExceeded, "APIClientRequestRateLimitExceeded"},
    {PlayFabErrorCode::AccountDeleted, "AccountDeleted"},
    {PlayFabErrorCode::InvalidAuthToken, "InvalidAuthToken"},
    {PlayFabErrorCode::AuthTokenDoesNotExist, "AuthTokenDoesNotExist"},
    {PlayFabErrorCode::AuthTokenExpired, "AuthTokenExpired"},
    {PlayFabErrorCode::NotAuthenticated, "NotAuthenticated"},
    {PlayFabErrorCode::KeyNotWritable, "KeyNotWritable"},
    {PlayFabErrorCode::DataTooLarge, "DataTooLarge"},
    {PlayFabErrorCode::ProductMismatch, "ProductMismatch"},
    {PlayFabErrorCode::FunctionNotFound, "FunctionNotFound"},
    {PlayFabErrorCode::NotFound, "NotFound"},
    {PlayFabErrorCode::InternalError, "InternalError"},
    {PlayFabErrorCode::NotLoggedIn, "NotLoggedIn"},
}};

}  // namespace

std::string_view NameOf(PlayFabErrorCode code) {
    for (const auto& [known, name] : Names) {
        if (known == code) return name;
    }
    return "UnknownError";
}

// 1199 gives APIClientRequestRateLimitExceeded, while 0, 2 and 9100 give UnknownError although the
// table holds them, as does a number it lacks, such as 1500.
PlayFabErrorCode PlayFabErrorCodeOf(int number) {
    for (const auto& [known, name] : Names) {
        // The codes the game makes itself are never the service's to send: a
        // server answering "no connection" or "success" as an error is not
        // believed.
        if (static_cast<int>(known) == number && known != PlayFabErrorCode::NotLoggedIn &&
            known != PlayFabErrorCode::ConnectionError && known != PlayFabErrorCode::Success) {
            return known;
        }
    }
    return PlayFabErrorCode::UnknownError;
}

}  // namespace paigow::save
