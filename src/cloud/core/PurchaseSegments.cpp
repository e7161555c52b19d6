/*
 * Reads the operator's threshold text into five rising cent amounts and finds where a paid total
 * falls among them. Parse accepts a text whole or not at all, and SegmentOf relies on the rising
 * order that Parse enforces.
 */
#include "cloud/core/PurchaseSegments.h"

#include <nlohmann/json.hpp>

#include "cloud/core/JsonBody.h"

namespace paigow::cloud {

std::optional<PurchaseSegments::Thresholds> PurchaseSegments::Parse(std::string_view text,
                                                                    std::string& problem) {
    const nlohmann::json object = JsonBody::ParseValue(text);
    if (!object.is_object() || object.size() != Defaults.size()) {
        problem =
            "SegmentThresholds must be a JSON object of exactly the five segments from "
            "Minnow to MegaWhale";
        return std::nullopt;
    }
    Thresholds thresholds{};
    std::int64_t previous = 0;
    for (std::size_t segment = 0; segment < thresholds.size(); ++segment) {
        const std::string name(Names[segment + 1]);
        const auto found = object.find(name);
        const std::optional<std::int64_t> cents =
            found == object.end() ? std::nullopt : JsonBody::WholeNumber(*found);
        // With previous starting at 0, the first threshold is at least 1, so a player who paid 0
        // stays NonSpender.
        if (!cents || *cents <= previous) {
            problem = "SegmentThresholds." + name +
                      " must be a whole number of cents above the segment before it";
            return std::nullopt;
        }
        thresholds[segment] = previous = *cents;
    }
    return thresholds;
}

// With the defaults, 1000 cents passes 1 and 1000 but not 5000, giving Names[2], SuperMinnow.
std::string_view PurchaseSegments::SegmentOf(std::int64_t paidCents, const Thresholds& thresholds) {
    std::size_t segment = 0;
    while (segment < thresholds.size() && paidCents >= thresholds[segment]) ++segment;
    return Names[segment];
}

}  // namespace paigow::cloud
