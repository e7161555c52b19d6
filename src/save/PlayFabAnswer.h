#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/DateTime.h"
#include "engine/JsonValue.h"
#include "save/CloudTransport.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::save {

// Reads what the cloud service answered. Nothing in an answer is trusted to
// be there or of the right kind: a part that is missing or malformed makes
// the reader give nothing, and the call then fails as an answer that is not
// the service's (ConnectionError) rather than passing on half a result.
class PlayFabAnswer {
public:
    // The envelope: the data of a success, or the error the answer carries.
    static std::variant<engine::JsonValue, PlayFabError> Open(const CloudTransport::Answer& answer);
    // The error of an answer that came back but is not the service's.
    static PlayFabError Malformed(int httpCode, std::string_view what);

    static std::optional<LoginResult> Login(const engine::JsonValue& data);
    static std::optional<UserAccountInfo> AccountInfo(const engine::JsonValue& info);
    static std::optional<GetUserDataResult> UserData(const engine::JsonValue& data);
    static std::optional<UpdateUserDataResult> UpdatedUserData(const engine::JsonValue& data);
    static std::optional<GetTitleDataResult> TitleData(const engine::JsonValue& data);
    static std::optional<engine::DateTime> Time(const engine::JsonValue& data);
    static std::optional<std::string> DisplayName(const engine::JsonValue& data);
    // A function that ran but failed comes back as its error.
    static std::variant<ExecuteFunctionResult, PlayFabError> FunctionResult(
        const engine::JsonValue& data, int httpCode);

    // "2026-03-01T12:00:00.123Z" (fractions of a second optional), UTC.
    static std::optional<engine::DateTime> ParseUtc(std::string_view text);
};

}  // namespace paigow::save
