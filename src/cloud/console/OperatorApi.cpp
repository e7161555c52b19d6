/*
 * Runs an operator command that arrived by name with JSON arguments. Dispatch picks the console
 * method and reads its arguments by field name, and Run wraps the console's text as a successful
 * response or throws its refusal. Values are passed on as text, so the console applies the same
 * checks as for the command line.
 */
#include "cloud/console/OperatorApi.h"

#include "cloud/core/CallError.h"
#include "cloud/core/Envelope.h"
#include "cloud/core/JsonBody.h"

namespace paigow::cloud {

namespace {

// Chips may come as text, as on the command line, or as a JSON number.
std::string Chips(const nlohmann::json& arguments) {
    // A whole JSON number is turned back into its digits, so 500 and "500" reach the console
    // alike. Anything else, 2.5 or a missing field included, is left to JsonBody::Text.
    const auto found = arguments.find("Chips");
    if (found != arguments.end() && found->is_number_integer()) return found->dump();
    return JsonBody(arguments).Text("Chips");
}

// Names match exactly, including capitals. The arguments are read only in the branch that matched,
// so an unknown name ends in NotFound whatever came with it.
OperatorConsole::Result Dispatch(OperatorConsole& console, std::string_view command,
                                 const nlohmann::json& arguments) {
    const JsonBody body(arguments);
    if (command == "SetTitleData") {
        return console.SetTitleData(body.Text("Key"), body.Text("Value"),
                                    body.Flag("Internal", false));
    }
    if (command == "ListTitleData") return console.ListTitleData();
    if (command == "Gift") return console.Gift(body.Text("PlayerId"), Chips(arguments));
    if (command == "Offer") return console.Offer(body.Text("PlayerId"), body.Text("Offer"));
    if (command == "Player") return console.Player(body.Text("Player"));
    if (command == "Receipts") return console.Receipts(body.Text("PlayerId"));
    if (command == "Events") return console.Events(body.Text("PlayerId"));
    if (command == "Delete") return console.Delete(body.Text("PlayerId"));
    throw CallError(ErrorCode::NotFound, "no operator command of that name");
}

}  // namespace

CloudResponse OperatorApi::Run(OperatorConsole& console, std::string_view command,
                               const nlohmann::json& arguments) {
    const OperatorConsole::Result result = Dispatch(console, command, arguments);
    // A Result that is not ok becomes an exception here, so a caller never has to look for a
    // refusal inside a successful answer.
    if (!result.ok) throw CallError(ErrorCode::InvalidParams, result.text);
    return Envelope::Success({{"text", result.text}});
}

}  // namespace paigow::cloud
