#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/DateTime.h"
#include "save/InvariantText.h"
#include "save/StringExtension.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// A small value-to-text toolkit: values joined with a delimiter and read
// back field by field. Strings, 32-bit ints, floats and doubles are the
// types it knows; sequences of them are joined with commas. Reached as
// context.Service<save::KelSerialize>() where it has to log.
class KelSerialize {
public:
    static constexpr std::array<std::string_view, 4> acceptedTypes{
        "System.String", "System.Int32", "System.Single", "System.Double"};

    explicit KelSerialize(engine::Context& context);

    template <typename T>
    static constexpr bool IsStringType() {
        using U = std::remove_cvref_t<T>;
        return std::is_base_of_v<std::string, U> || std::is_same_v<U, std::string_view> ||
               std::is_same_v<std::decay_t<U>, const char*> ||
               std::is_same_v<std::decay_t<U>, char*>;
    }
    // Strings count as sequences too.
    template <typename T>
    static constexpr bool IsIEnumerable() {
        return IsStringType<T>() || std::ranges::range<std::remove_cvref_t<T>>;
    }
    template <typename T>
    static constexpr bool IsSupported() {
        using U = std::remove_cvref_t<T>;
        return std::is_same_v<U, std::int32_t> || std::is_same_v<U, float> ||
               std::is_same_v<U, double> || IsIEnumerable<T>();
    }
    // The platform's full name of the type, as the error message shows it.
    template <typename T>
    static std::string TypeName();

    template <typename T>
    void PrintNotSupportedError() const {
        PrintNotSupportedError(TypeName<T>());
    }
    void PrintNotSupportedError(std::string_view fullTypeName) const;

    // The non-empty strings joined with delimiter.
    static std::string Serialize(const std::vector<std::string>& toSerialize,
                                 std::string_view delimiter);
    // The text of every item, empty ones included, joined with delimiter.
    template <typename T>
    static std::string Serialize(const std::vector<T>& toSerialize, std::string_view delimiter) {
        std::string out;
        bool first = true;
        for (const auto& item : toSerialize) {
            if (!first) out += delimiter;
            first = false;
            out += Text(item);
        }
        return out;
    }
    // The objects' texts joined with semicolons.
    template <typename... Objects>
    std::string SerializeObjects(const Objects&... objects) const {
        return AppendSerialize("", objects...);
    }
    // appendTo followed by the objects' texts, semicolon-separated. A type it
    // does not know is reported and appended all the same.
    template <typename... Objects>
    std::string AppendSerialize(std::string appendTo, const Objects&... objects) const {
        (AppendOne(appendTo, objects), ...);
        return appendTo;
    }
    static std::string Append(std::string_view appendTo, std::string_view appender, bool isFirst);

    static std::vector<std::string> DeserializeToFields(std::string_view data, char delimiter);
    template <typename T>
    std::vector<T> DeserializeListField(std::string_view data) const {
        std::vector<T> items;
        if (data.empty()) return items;
        for (const auto& field : DeserializeToFields(data, ',')) {
            items.push_back(DeserializeField<T>(field));
        }
        return items;
    }
    // Throws std::invalid_argument for a type it cannot convert to, or for a
    // text that is not a number of the asked kind.
    template <typename T>
    T DeserializeField(std::string_view data) const {
        if constexpr (!IsSupported<T>()) PrintNotSupportedError<T>();
        if constexpr (IsIEnumerable<T>() && !IsStringType<T>()) ReportListField();
        if (data.empty()) return T{};
        if constexpr (std::is_same_v<T, std::int32_t>) {
            return StringExtension::Int(data);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return std::string(data);
        } else if constexpr (std::is_same_v<T, float>) {
            return StringExtension::Float(data);
        } else if constexpr (std::is_same_v<T, double>) {
            return StringExtension::Double(data);
        } else {
            throw std::invalid_argument("Type " + TypeName<T>() +
                                        " is not supported by KelSerialize");
        }
    }

    // The text of one value: strings as they are, numbers in the invariant
    // culture, sequences comma-separated.
    template <typename T>
    static std::string Text(const T& value);

private:
    template <typename T>
    void AppendOne(std::string& result, const T& object) const {
        if constexpr (!IsSupported<T>()) PrintNotSupportedError<T>();
        result = Append(result, Text(object), true);
    }
    void ReportListField() const;
    static std::string DemangledName(const char* mangled);

    engine::Context& context;
};

template <typename T>
std::string KelSerialize::TypeName() {
    using U = std::remove_cvref_t<T>;
    if constexpr (IsStringType<U>())
        return "System.String";
    else if constexpr (std::is_same_v<U, bool>)
        return "System.Boolean";
    else if constexpr (std::is_same_v<U, std::int32_t>)
        return "System.Int32";
    else if constexpr (std::is_same_v<U, std::int64_t>)
        return "System.Int64";
    else if constexpr (std::is_same_v<U, float>)
        return "System.Single";
    else if constexpr (std::is_same_v<U, double>)
        return "System.Double";
    else
        return DemangledName(typeid(U).name());
}

template <typename T>
std::string KelSerialize::Text(const T& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (IsStringType<U>()) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<U, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<U, float>) {
        return InvariantText::FormatFloat(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        return InvariantText::FormatDouble(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<U>) {
        return std::to_string(value);
    } else if constexpr (std::is_same_v<U, engine::DateTime>) {
        return value.ToInvariantString();
    } else if constexpr (std::ranges::range<U>) {
        std::string out;
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ",";
            first = false;
            out += Text(item);
        }
        return out;
    } else {
        return TypeName<U>();
    }
}

}  // namespace paigow::save
