/*
 * Reads golden bucket settings from JSON text, checking each field on its own so that one bad
 * value does not discard the others. Upper limits go through Cap and lower ones through Floor,
 * which differ in whether 0 is accepted and in what replaces a bad value.
 */
#include "economy/titledata/GoldenBucketSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/JsonValue.h"

namespace paigow::economy {

namespace {

std::optional<double> FiniteNumber(const engine::JsonValue& field) {
    if (!field.IsNumber()) return std::nullopt;
    const double number = field.AsNumber();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

double Cap(const engine::JsonValue& field, double builtIn) {
    const std::optional<double> number = FiniteNumber(field);
    return number && *number > 0 ? *number : builtIn;
}

double Floor(const engine::JsonValue& field) {
    const std::optional<double> number = FiniteNumber(field);
    return number && *number >= 0 ? *number : 0;
}

}  // namespace

std::optional<GoldenBucketSettings> GoldenBucketSettings::FromJson(std::string_view text) {
    const std::optional<engine::JsonValue> parsed = engine::JsonValue::Parse(text);
    if (!parsed || !parsed->IsObject()) return std::nullopt;
    const engine::JsonValue& json = *parsed;
    // A default-constructed copy supplies the fallbacks, so the defaults are written only in the
    // struct.
    const GoldenBucketSettings builtIn;
    GoldenBucketSettings settings;
    const std::optional<double> position = FiniteNumber(json["shopPosition"]);
    // Clamped before the cast, since converting a double outside int's range is undefined. The
    // cast then truncates: 5 gives 1, -3 gives 0 and 0.7 gives 0.
    settings.shopPosition = position ? static_cast<int>(std::clamp(*position, 0.0, 1.0)) : 0;
    settings.smallBucketMaxValue = Cap(json["smallBucketMaxValue"], builtIn.smallBucketMaxValue);
    settings.mediumBucketMaxValue = Cap(json["mediumBucketMaxValue"], builtIn.mediumBucketMaxValue);
    settings.bigBucketMaxValue = Cap(json["bigBucketMaxValue"], builtIn.bigBucketMaxValue);
    settings.minValue = Floor(json["minValue"]);
    settings.fillRateMax =
        static_cast<float>(Cap(json["fillRateMax"], static_cast<double>(builtIn.fillRateMax)));
    settings.fillRateMin = static_cast<float>(Floor(json["fillRateMin"]));
    return settings;
}

}  // namespace paigow::economy
