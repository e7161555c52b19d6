/*
 * Turns a refusal into a finished JSON answer. A constant table gives the error and message,
 * Envelope builds the answer from them, and a row with an HTTP status of its own then has that
 * status written over the one in the answer. Nothing is kept between calls.
 */
#include "cloud/http/HttpErrorAnswer.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cloud/core/CallError.h"
#include "cloud/core/Envelope.h"

namespace paigow::cloud {

namespace {

struct RefusalText {
    HttpErrorAnswer::Refusal refusal;
    ErrorCode error;
    // The HTTP status, when it is not the one the service gives the error:
    // the service has no error of its own for a method or a header.
    int status;
    // Read only when status is not 0, so a row sets both or leaves both blank.
    std::string_view statusText;
    std::string_view message;
};

using Refusal = HttpErrorAnswer::Refusal;

// Every Refusal needs a row: Make dereferences the search result unchecked, so a value without one
// would read past the end.
constexpr std::array Refusals{
    RefusalText{Refusal::Malformed, ErrorCode::InvalidParams, 0, "",
                "the request is not well-formed HTTP/1.1"},
    RefusalText{Refusal::NoSuchPath, ErrorCode::NotFound, 0, "", "there is no call at this path"},
    RefusalText{Refusal::WrongMethod, ErrorCode::InvalidParams, 405, "MethodNotAllowed",
                "calls are POST requests"},
    RefusalText{Refusal::BodyTooLarge, ErrorCode::DataTooLarge, 0, "",
                "the request body is larger than the service takes"},
    RefusalText{Refusal::HeaderTooLarge, ErrorCode::InvalidParams, 431,
                "RequestHeaderFieldsTooLarge",
                "the request header is larger than the service takes"},
    RefusalText{Refusal::Failed, ErrorCode::InternalError, 0, "",
                "the service failed while answering"},
    RefusalText{Refusal::ForeignOrigin, ErrorCode::NotAuthorized, 0, "",
                "pages of this origin may not call the service"},
};

}  // namespace

CloudResponse HttpErrorAnswer::Make(Refusal refusal) {
    const RefusalText& text =
        *std::find_if(Refusals.begin(), Refusals.end(),
                      [refusal](const RefusalText& known) { return known.refusal == refusal; });
    CloudResponse answer = Envelope::Failure(CallError(text.error, std::string(text.message)));
    if (text.status == 0) return answer;
    // For WrongMethod, code becomes 405 and status "MethodNotAllowed"; the other fields stay as
    // Envelope wrote them.
    nlohmann::json body = nlohmann::json::parse(answer.body);
    body["code"] = text.status;
    body["status"] = text.statusText;
    // The 405 goes into the HTTP status too, so that it agrees with the body.
    return CloudResponse{text.status, Envelope::Text(body), std::nullopt};
}

}  // namespace paigow::cloud
