/*
 * Answers each operator command by dropping its arguments and calling Reach, so no value is looked
 * at and nothing is stored.
 */
#include "cloud/cli/DryRunConsole.h"

namespace paigow::cloud {

// The flag is never cleared, so each command line needs a fresh console. The empty, successful
// Result tells nothing; the caller asks Reached() instead.
OperatorConsole::Result DryRunConsole::Reach() {
    reached_ = true;
    return {true, ""};
}

OperatorConsole::Result DryRunConsole::SetTitleData(std::string_view, std::string_view, bool) {
    return Reach();
}
OperatorConsole::Result DryRunConsole::ListTitleData() {
    return Reach();
}
OperatorConsole::Result DryRunConsole::Gift(std::string_view, std::string_view) {
    return Reach();
}
OperatorConsole::Result DryRunConsole::Offer(std::string_view, std::string_view) {
    return Reach();
}
OperatorConsole::Result DryRunConsole::Player(std::string_view) {
    return Reach();
}
OperatorConsole::Result DryRunConsole::Receipts(std::string_view) {
    return Reach();
}
OperatorConsole::Result DryRunConsole::Events(std::string_view) {
    return Reach();
}
OperatorConsole::Result DryRunConsole::Delete(std::string_view) {
    return Reach();
}

}  // namespace paigow::cloud
