#pragma once

#include <string>
#include <string_view>

namespace paigow::cloud {

// What the operator may store as title data. The game's own keys must hold
// what the game reads from them:
// - "StartingBalance", "TwoHourBonus": a whole number of chips;
// - "Bucket_Settings": the golden bucket, a JSON object of exactly
//   {"shopPosition": 0 or 1, "smallBucketMaxValue", "mediumBucketMaxValue",
//   "bigBucketMaxValue", "minValue": chips, "fillRateMax", "fillRateMin":
//   percent}, with minValue <= small <= medium <= big and
//   fillRateMin <= fillRateMax <= 100;
// - "TableMinBets": {"AtlanticCity", "LasVegas", "Macau", "Monaco"}, whole
//   numbers;
// - "SegmentThresholds": see PurchaseSegments;
// - "AppleJWT": the client secret for revoking Apple sign-ins.
// "AppleJWT" and "SegmentThresholds" are internal: never shown to a client.
class TitleDataRules {
public:
    static constexpr std::string_view AppleSecret = "AppleJWT";

    static bool AlwaysInternal(std::string_view key);
    // Why the value may not be stored under the key; empty when it may.
    static std::string Check(std::string_view key, std::string_view value);
};

}  // namespace paigow::cloud
