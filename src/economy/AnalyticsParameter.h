#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace paigow::economy {

// One named value of an analytics event. The service knows three kinds of
// value: text, a 64-bit integer and a double.
struct AnalyticsParameter {
    using Value = std::variant<std::string, std::int64_t, double>;

    std::string name;
    Value value;

    AnalyticsParameter(std::string parameterName, std::string text)
        : name(std::move(parameterName)), value(std::move(text)) {}
    AnalyticsParameter(std::string parameterName, const char* text)
        : name(std::move(parameterName)), value(std::string(text)) {}
    AnalyticsParameter(std::string parameterName, std::int64_t number)
        : name(std::move(parameterName)), value(number) {}
    // A plain int would otherwise be ambiguous between the integer and the double.
    AnalyticsParameter(std::string parameterName, int number)
        : name(std::move(parameterName)), value(static_cast<std::int64_t>(number)) {}
    AnalyticsParameter(std::string parameterName, double number)
        : name(std::move(parameterName)), value(number) {}

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

}  // namespace paigow::economy
