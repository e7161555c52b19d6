/*
 * Answers two calls for the session's player: one reads the account as JSON, the other checks and
 * stores a new display name. The player comes from the session, not the body, so the call must
 * carry one. A bad name is thrown as a CallError before anything is written.
 */
#include "cloud/core/AccountCalls.h"

#include "cloud/core/AccountLifecycle.h"
#include "cloud/core/AccountView.h"
#include "cloud/core/CallError.h"
#include "cloud/core/JsonBody.h"
#include "cloud/core/Utf8.h"

namespace paigow::cloud {

namespace {

constexpr std::size_t ShortestName = 3;
constexpr std::size_t LongestName = 25;

std::string Trimmed(const std::string& text) {
    constexpr const char* space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    // For "  Ann " the first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 bytes stay.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool HasControlOrMarkup(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool c1Control =
            byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || c1Control || byte == '<' || byte == '>') return true;
    }
    return false;
}

}  // namespace

nlohmann::json AccountCalls::GetAccountInfo(CallContext& call) const {
    const Account account = AccountLifecycle::Require(call.store, call.PlayerId());
    return {{"AccountInfo", AccountView::AccountInfo(call.store, account)}};
}

nlohmann::json AccountCalls::UpdateDisplayName(CallContext& call) const {
    const std::string name = Trimmed(JsonBody(call.body).Text("DisplayName"));
    // Invalid UTF-8 counts as length 0, below ShortestName, so the range check refuses it too.
    const std::size_t length = Utf8::Valid(name) ? Utf8::Length(name) : 0;
    if (length < ShortestName || length > LongestName || HasControlOrMarkup(name)) {
        throw CallError(ErrorCode::InvalidParams,
                        "a display name is 3 to 25 characters, without control characters, "
                        "\"<\" or \">\"");
    }
    call.store.SetDisplayName(call.PlayerId(), name);
    return {{"DisplayName", name}};
}

}  // namespace paigow::cloud
