#pragma once

#include <string_view>

namespace paigow::save {

// The codes a cloud call fails with: the service's own numbers (the table of
// the cloud service), and those the game makes itself where no answer came.
enum class PlayFabErrorCode : int {
    Success = 0,
    UnknownError = 1,
    // No answer: no route, refused, timed out, an untrusted certificate, or
    // an answer that is not the service's.
    ConnectionError = 2,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    AccountNotLinked = 1014,
    InvalidReceipt = 1021,
    ReceiptAlreadyUsed = 1022,
    UserisNotValid = 1030,
    NotAuthorized = 1089,
    FacebookAPIError = 1143,
    LinkedIdentifierAlreadyClaimed = 1184,
    APIClientRequestRateLimitExceeded = 1199,
    AccountDeleted = 1322,
    InvalidAuthToken = 1326,
    AuthTokenDoesNotExist = 1327,
    AuthTokenExpired = 1328,
    NotAuthenticated = 9000,
    KeyNotWritable = 9001,
    DataTooLarge = 9002,
    ProductMismatch = 9003,
    FunctionNotFound = 9004,
    NotFound = 9005,
    InternalError = 9006,
    // Made by the game: a call that needs a login was asked while logged out.
    NotLoggedIn = 9100,
};

// The code's name as written in the log ("AccountAlreadyLinked");
// "UnknownError" for a number the game does not know.
std::string_view NameOf(PlayFabErrorCode code);
// The code of a number the service answered with; UnknownError when unknown.
PlayFabErrorCode PlayFabErrorCodeOf(int number);

}  // namespace paigow::save
