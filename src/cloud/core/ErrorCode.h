/*
 * Ties each error code to the name, number and HTTP status a client sees. Code that refuses a call
 * throws a CallError with a code, and Envelope::Failure calls Describe to find its row in the
 * table. A new error goes in two places, the enum and the table; a code without a row is answered
 * as InternalError.
 */
#pragma once

#include <array>
#include <string_view>

namespace paigow::cloud {

// Every error the service answers with. The numbers below 2000 are the ones
// game backends of this kind use for the same errors, so a client written
// against one reads the other alike; the numbers from 9000 are our own.
enum class ErrorCode {
    InvalidParams,
    AccountNotFound,
    AccountAlreadyLinked,
    LinkedAccountAlreadyClaimed,
    AccountNotLinked,
    InvalidReceipt,
    ReceiptAlreadyUsed,
    // Also thrown for a revoked identity token, so that case answers 403 and not 401.
    NotAuthorized,
    LinkedIdentifierAlreadyClaimed,
    APIClientRequestRateLimitExceeded,
    // Covers deactivated accounts as well; only the message tells the two apart.
    AccountDeleted,
    InvalidAuthToken,
    AuthTokenDoesNotExist,
    AuthTokenExpired,
    NotAuthenticated,
    KeyNotWritable,
    DataTooLarge,
    ProductMismatch,
    FunctionNotFound,
    NotFound,
    InternalError,
};

struct ErrorDescription {
    ErrorCode code;
    std::string_view name;
    // The errorCode on the wire, independent of the enumerator's own value, so reordering the enum
    // doesn't change it.
    int number;
    int httpStatus;
};

// The size is written by hand: a row too many fails to compile, but a row too few leaves a zeroed
// last row, which Describe would then return as its fallback.
inline constexpr std::array<ErrorDescription, 21> ErrorDescriptions{{
    {ErrorCode::InvalidParams, "InvalidParams", 1000, 400},
    {ErrorCode::AccountNotFound, "AccountNotFound", 1001, 400},
    {ErrorCode::AccountAlreadyLinked, "AccountAlreadyLinked", 1011, 400},
    {ErrorCode::LinkedAccountAlreadyClaimed, "LinkedAccountAlreadyClaimed", 1012, 400},
    {ErrorCode::AccountNotLinked, "AccountNotLinked", 1014, 400},
    {ErrorCode::InvalidReceipt, "InvalidReceipt", 1021, 400},
    {ErrorCode::ReceiptAlreadyUsed, "ReceiptAlreadyUsed", 1022, 409},
    {ErrorCode::NotAuthorized, "NotAuthorized", 1089, 403},
    {ErrorCode::LinkedIdentifierAlreadyClaimed, "LinkedIdentifierAlreadyClaimed", 1184, 400},
    {ErrorCode::APIClientRequestRateLimitExceeded, "APIClientRequestRateLimitExceeded", 1199, 429},
    {ErrorCode::AccountDeleted, "AccountDeleted", 1322, 403},
    {ErrorCode::InvalidAuthToken, "InvalidAuthToken", 1326, 401},
    {ErrorCode::AuthTokenDoesNotExist, "AuthTokenDoesNotExist", 1327, 401},
    {ErrorCode::AuthTokenExpired, "AuthTokenExpired", 1328, 401},
    {ErrorCode::NotAuthenticated, "NotAuthenticated", 9000, 401},
    {ErrorCode::KeyNotWritable, "KeyNotWritable", 9001, 400},
    {ErrorCode::DataTooLarge, "DataTooLarge", 9002, 413},
    {ErrorCode::ProductMismatch, "ProductMismatch", 9003, 400},
    {ErrorCode::FunctionNotFound, "FunctionNotFound", 9004, 400},
    {ErrorCode::NotFound, "NotFound", 9005, 404},
    {ErrorCode::InternalError, "InternalError", 9006, 500},
}};

// Searches by code, so row order is free except that InternalError must stay last as the fallback.
// ReceiptAlreadyUsed, for example, gives 1022 and 409.
constexpr const ErrorDescription& Describe(ErrorCode code) {
    for (const ErrorDescription& description : ErrorDescriptions) {
        if (description.code == code) return description;
    }
    return ErrorDescriptions.back();
}

}  // namespace paigow::cloud
