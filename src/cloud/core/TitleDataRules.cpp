/*
 * Decides whether a key and value may be stored as title data, and which keys stay hidden from
 * clients. Check tests the key's form and the text encoding first, then passes the game's own keys
 * to a checker for their content; other keys may hold any UTF-8 text. In all the checks an empty
 * string means accepted, and anything else is the reason for refusal.
 */
#include "cloud/core/TitleDataRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cloud/core/JsonBody.h"
#include "cloud/core/NumberText.h"
#include "cloud/core/PurchaseSegments.h"
#include "cloud/core/Utf8.h"

namespace paigow::cloud {

namespace {

constexpr std::size_t LongestKey = 64;

// Spelled out as ASCII ranges, so the answer does not depend on the locale.
bool IsKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

std::string WholeChips(std::string_view key, std::string_view value) {
    const std::optional<std::int64_t> chips = NumberText::Whole(value);
    // The limit is the largest signed 32-bit integer: 2147483647 passes and 2147483648 is refused.
    if (!chips || *chips > INT32_MAX) {
        return std::string(key) + " must be a whole number of chips";
    }
    return {};
}

// The object's fields, all there and no others; empty when so.
std::string ExactFields(std::string_view key, const nlohmann::json& object,
                        std::initializer_list<const char*> names) {
    std::string expected;
    for (const char* name : names) expected += std::string(expected.empty() ? "" : ", ") + name;
    const std::string problem = std::string(key) + " must be a JSON object of exactly " + expected;
    // Equal counts together with the presence of each name leave no room for an unknown field,
    // because the listed names are distinct.
    if (!object.is_object() || object.size() != names.size()) return problem;
    for (const char* name : names) {
        if (!object.contains(name)) return problem;
    }
    return {};
}

std::string BucketSettings(std::string_view key, std::string_view value) {
    const nlohmann::json bucket = JsonBody::ParseValue(value);
    std::string problem =
        ExactFields(key, bucket,
                    {"shopPosition", "smallBucketMaxValue", "mediumBucketMaxValue",
                     "bigBucketMaxValue", "minValue", "fillRateMax", "fillRateMin"});
    // Past this point all seven fields exist. The lookups below depend on it, since operator[] on
    // a const JSON object must not be given a missing key.
    if (!problem.empty()) return problem;
    const std::optional<std::int64_t> position = JsonBody::WholeNumber(bucket["shopPosition"]);
    if (!position || *position < 0 || *position > 1) {
        return std::string(key) + ".shopPosition must be 0 or 1";
    }
    // Reads one field into number, or puts the reason in problem and answers false. The chain of
    // || below stops at the first bad field, so problem names that one.
    const auto amount = [&](const char* name, double& number) {
        const nlohmann::json& field = bucket[name];
        if (!field.is_number() || !std::isfinite(field.get<double>()) || field.get<double>() < 0) {
            problem = std::string(key) + "." + name + " must be a number of at least 0";
            return false;
        }
        number = field.get<double>();
        return true;
    };
    double small = 0, medium = 0, big = 0, minimum = 0, rateMax = 0, rateMin = 0;
    if (!amount("smallBucketMaxValue", small) || !amount("mediumBucketMaxValue", medium) ||
        !amount("bigBucketMaxValue", big) || !amount("minValue", minimum) ||
        !amount("fillRateMax", rateMax) || !amount("fillRateMin", rateMin)) {
        return problem;
    }
    // Equal neighbours are allowed: 0, 100, 100, 500 passes, while 0, 200, 100, 500 is refused.
    if (!(minimum <= small && small <= medium && medium <= big)) {
        return std::string(key) +
               " must rise: minValue <= smallBucketMaxValue <= mediumBucketMaxValue <= "
               "bigBucketMaxValue";
    }
    // Together with the lower bound of 0 that amount enforces, this keeps both rates within 0 to
    // 100. Fractions such as 0.5 are allowed.
    if (!(rateMin <= rateMax && rateMax <= 100)) {
        return std::string(key) + " must have fillRateMin <= fillRateMax <= 100";
    }
    return {};
}

std::string TableMinBets(std::string_view key, std::string_view value) {
    const nlohmann::json bets = JsonBody::ParseValue(value);
    std::string problem = ExactFields(key, bets, {"AtlanticCity", "LasVegas", "Macau", "Monaco"});
    if (!problem.empty()) return problem;
    // The names are known to be the four tables by now, so only the values are left to check; a
    // minimum bet of 0 is accepted.
    for (const auto& [table, bet] : bets.items()) {
        const std::optional<std::int64_t> chips = JsonBody::WholeNumber(bet);
        if (!chips || *chips < 0) {
            return std::string(key) + "." + table + " must be a whole number of chips";
        }
    }
    return {};
}

}  // namespace

bool TitleDataRules::AlwaysInternal(std::string_view key) {
    return key == AppleSecret || key == PurchaseSegments::TitleDataKey;
}

std::string TitleDataRules::Check(std::string_view key, std::string_view value) {
    // The empty key needs its own test, because all_of is true for an empty range.
    if (key.empty() || key.size() > LongestKey ||
        !std::all_of(key.begin(), key.end(), IsKeyCharacter)) {
        return "a title data key is 1 to 64 letters, digits, '_', '-' or '.'";
    }
    // Comes after the key check, so the key quoted in this message and the later ones is known to
    // be short, plain ASCII.
    if (!Utf8::Valid(value)) return std::string(key) + " must be UTF-8 text";
    if (key == "StartingBalance" || key == "TwoHourBonus") return WholeChips(key, value);
    if (key == "Bucket_Settings") return BucketSettings(key, value);
    if (key == "TableMinBets") return TableMinBets(key, value);
    if (key == PurchaseSegments::TitleDataKey) {
        std::string problem;
        // The parsed result is dropped; only the message that Parse may leave in problem matters
        // here.
        PurchaseSegments::Parse(value, problem);
        return problem;
    }
    if (key == AppleSecret && value.empty()) return std::string(key) + " must not be empty";
    return {};
}

}  // namespace paigow::cloud
