/*
 * Passes the message to std::runtime_error, so what() returns it, and stores the cause, null by
 * default.
 */
#include "shell/framework/MissingValueInConfigurationException.h"

#include <utility>

namespace paigow::shell {

MissingValueInConfigurationException::MissingValueInConfigurationException(
    const std::string& message, std::exception_ptr innerException)
    : std::runtime_error(message), inner(std::move(innerException)) {}

}  // namespace paigow::shell
