#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace paigow::shell {

// A configuration entry that a manager needs and that was not set up.
class MissingValueInConfigurationException : public std::runtime_error {
public:
    explicit MissingValueInConfigurationException(const std::string& message,
                                                  std::exception_ptr innerException = nullptr);

    // The error that led to this one, if any.
    std::exception_ptr InnerException() const { return inner; }

private:
    std::exception_ptr inner;
};

}  // namespace paigow::shell
