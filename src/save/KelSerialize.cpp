/*
 * Holds the parts of the text toolkit that need no template: error logging, joining, splitting and
 * type names. The templates in the header build on them: AppendOne joins through Append, and
 * DeserializeListField splits through DeserializeToFields. The two logging methods only report;
 * whether the work goes on is up to the caller.
 */
#include "save/KelSerialize.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/Context.h"
#include "engine/Log.h"

namespace paigow::save {

KelSerialize::KelSerialize(engine::Context& runContext) : context(runContext) {}

void KelSerialize::PrintNotSupportedError(std::string_view fullTypeName) const {
    std::string message = "Tried to Serialize a variable, but the type " +
                          std::string(fullTypeName) +
                          " is not supported by KelSerialize. Supported types are \n";
    for (std::size_t i = 0; i < acceptedTypes.size(); ++i) {
        if (i > 0) message += "\n";
        message += acceptedTypes[i];
    }
    context.GetLog().Error(message);
}

void KelSerialize::ReportListField() const {
    context.GetLog().Error("Please Use DeserializeListField for lists.");
}

std::string KelSerialize::Serialize(const std::vector<std::string>& toSerialize,
                                    std::string_view delimiter) {
    std::string out;
    for (const auto& item : toSerialize) {
        // Skipped items leave no gap: "a", "", "b" joined with "," gives "a,b", so positions are
        // not kept. The template overload does keep empty items.
        if (item.empty()) continue;
        if (!out.empty()) out += delimiter;
        out += item;
    }
    return out;
}

std::string KelSerialize::Append(std::string_view appendTo, std::string_view appender,
                                 bool isFirst) {
    // The separator is left out only when appendTo is empty and isFirst is true; an empty appendTo
    // with isFirst false gives ";x".
    if (!appendTo.empty() || !isFirst) return std::string(appendTo) + ";" + std::string(appender);
    return std::string(appender);
}

std::vector<std::string> KelSerialize::DeserializeToFields(std::string_view data, char delimiter) {
    std::vector<std::string> fields;
    if (data.empty()) return fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = data.find(delimiter, start);
        // At the last field end is npos, and substr cuts the oversized count to the rest of the
        // text. Empty fields are kept: "a,,b" gives three fields and "a," gives two.
        fields.emplace_back(data.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return fields;
}

std::string KelSerialize::DemangledName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, not
    // delete. If it fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace paigow::save
