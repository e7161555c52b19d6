#pragma once

#include <optional>
#include <string_view>

namespace paigow::economy {

// How the golden bucket fills and where it stops, per purchase segment. The
// built-in values hold until the title data "Bucket_Settings" brings others.
struct GoldenBucketSettings {
    // Where the bucket's tile sits in the shop; 0 or 1.
    int shopPosition = 0;
    // The caps: NonSpender and Minnow; SuperMinnow and Whale; SuperWhale and
    // MegaWhale.
    double smallBucketMaxValue = 250000;
    double mediumBucketMaxValue = 1500000;
    double bigBucketMaxValue = 15000000;
    // The value of an empty bucket.
    double minValue = 1000;
    // The highest and lowest share of a bet that goes in, in percent.
    float fillRateMax = 50;
    float fillRateMin = 4;

    // The settings in a "Bucket_Settings" text, read field by field by name.
    // A cap (the three bucket sizes, fillRateMax) that is absent, not a
    // finite number or not above 0 keeps its built-in value: a cap of 0
    // would give a bucket that is always full or never fills. minValue and
    // fillRateMin, whose 0 is sound, read 0 when absent or not a finite
    // number of at least 0. Nothing when the text is not a JSON object.
    static std::optional<GoldenBucketSettings> FromJson(std::string_view text);

    bool operator==(const GoldenBucketSettings&) const = default;
};

}  // namespace paigow::economy
