/*
 * Checks a JSON value type that is strict when parsing text and lenient when reading values. Parse
 * yields nothing for malformed input, so tests assert the result before using it. After that,
 * lookups can be chained freely, since a missing or mistyped part reads as null. Further tests
 * cover exact 64-bit integers, member order, building and copying values, and equality by content.
 */
#include "engine/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace paigow::engine {
namespace {

TEST(JsonValueTest, RefusesTextThatIsNotOneWellFormedDocument) {
    // Among the less obvious cases are a lone 0xFF byte, which is not valid UTF-8, a number with a
    // leading zero, and two complete documents in a row.
    for (const std::string_view text : {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\":1} x", "{} {}",
                                        "nul", "'a'", "{a:1}", "\"\xff\"", "[1,]", "01"}) {
        EXPECT_FALSE(JsonValue::Parse(text)) << text;
    }
}

TEST(JsonValueTest, RefusesNestingTooDeepToWalkSafely) {
    // The brackets balance, so depth is the sole reason to refuse it. Code that recurses once per
    // level could run out of stack on such input.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    EXPECT_FALSE(JsonValue::Parse(deep));
    const std::string shallow = std::string(50, '[') + std::string(50, ']');
    EXPECT_TRUE(JsonValue::Parse(shallow));
}

// Outside answers are read without checks at every step: whatever is
// missing or of the wrong kind reads as null and then as the fallback.
TEST(JsonValueTest, ReadsMissingOrMistypedPartsAsFallbacks) {
    const auto doc = JsonValue::Parse(R"({"data":{"code":"1001","list":[1,"x"]},"n":null})");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["data"]["code"].AsString(), "1001");
    // Text made of digits is still text: it is not converted, so the integer is absent and
    // AsNumber below gives its fallback.
    EXPECT_FALSE((*doc)["data"]["code"].AsInteger());
    EXPECT_EQ((*doc)["data"]["code"].AsNumber(-1), -1);
    // Each lookup on a null gives another null, so a chain may run on past the first missing part.
    EXPECT_TRUE((*doc)["nope"]["deeper"][3]["still"].IsNull());
    EXPECT_EQ((*doc)["data"]["list"][1].AsString(), "x");
    EXPECT_EQ((*doc)["data"]["list"][1].AsBool(true), true);
    EXPECT_TRUE((*doc)["data"]["list"][7].IsNull());
    EXPECT_TRUE((*doc)["data"][0].IsNull());
    EXPECT_TRUE((*doc)["n"].IsNull());
    // Has tells a member that is present but null from one that is absent, which indexing cannot
    // do.
    EXPECT_TRUE(doc->Has("n"));
    EXPECT_FALSE(doc->Has("nope"));
    EXPECT_FALSE((*doc)["data"]["list"].Has("0"));
    EXPECT_EQ((*doc)["data"]["list"].Size(), 2U);
    // Size counts elements or members, so a string gives 0 and not its length.
    EXPECT_EQ((*doc)["data"]["code"].Size(), 0U);
}

TEST(JsonValueTest, ReadsIntegersOnlyWhenWholeAndInRange) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> integer;
    };
    for (const Case& c : {
             // This is 2^53 + 1; passing through a double would turn it into 9007199254740992.
             Case{"9007199254740993", 9007199254740993},  // beyond a double's exact range
             Case{"-9223372036854775808", INT64_MIN},
             Case{"9223372036854775807", INT64_MAX},
             Case{"9223372036854775808", std::nullopt},
             Case{"18446744073709551615", std::nullopt},
             Case{"2.0", 2},
             Case{"1e3", 1000},
             Case{"2.5", std::nullopt},
             Case{"1e300", std::nullopt},
             Case{"true", std::nullopt},
         }) {
        const auto doc = JsonValue::Parse(c.text);
        ASSERT_TRUE(doc) << c.text;
        EXPECT_EQ(doc->AsInteger(), c.integer) << c.text;
    }
}

TEST(JsonValueTest, WritesBackWhatItReadMembersInOrder) {
    const std::string text =
        R"({"z":1,"a":[true,false,null],"m":{"s":"line\nbreak \"q\" é"},"big":9007199254740993,"f":0.5})";
    const auto doc = JsonValue::Parse(text);
    ASSERT_TRUE(doc);
    // The text has no spare whitespace and its keys are not in alphabetical order, so an exact
    // match shows compact output, unsorted members and an unrounded big integer.
    EXPECT_EQ(doc->Dump(), text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : doc->Members()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m", "big", "f"}));
}

TEST(JsonValueTest, TakesTheLastOfARepeatedKeyInItsFirstPlace) {
    const auto doc = JsonValue::Parse(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(doc);
    // The value comes from the last "a", but its position before "b" comes from the first.
    EXPECT_EQ(doc->Dump(), R"({"a":3,"b":2})");
}

TEST(JsonValueTest, BuildsDocumentsAndCopiesDoNotShareChanges) {
    JsonValue body;
    // Set turns the null value into an object and returns it for chaining. Setting Count again
    // below replaces the value and keeps its place.
    body.Set("TitleId", "PAIGOW").Set("Count", 3).Set("Keys", JsonValue::MakeArray());
    body.Set("Count", 4);
    JsonValue keys;
    keys.Push("Chips").Push(JsonValue());
    body.Set("Keys", keys);
    EXPECT_EQ(body.Dump(), R"({"TitleId":"PAIGOW","Count":4,"Keys":["Chips",null]})");

    JsonValue copy = body;
    copy.Set("Count", 5);
    // The array was copied into body, so this third element does not appear there.
    keys.Push(1);
    EXPECT_EQ(body["Count"].AsInteger(), 4);
    EXPECT_EQ(copy["Count"].AsInteger(), 5);
    EXPECT_EQ(body["Keys"].Size(), 2U);

    EXPECT_EQ(JsonValue(std::size_t{7}).Dump(), "7");
    // The largest unsigned 64-bit number does not fit a signed one, so it reads as absent instead
    // of wrapping to -1.
    EXPECT_EQ(JsonValue(std::uint64_t{18446744073709551615U}).AsInteger(), std::nullopt);
    EXPECT_EQ(JsonValue(static_cast<long long>(-3)).AsInteger(), -3);

    // Building on a value of another kind starts it afresh.
    JsonValue number(7);
    number.Set("x", true);
    EXPECT_EQ(number.Dump(), R"({"x":true})");
}

TEST(JsonValueTest, WritesInvalidTextWithReplacementsInsteadOfFailing) {
    const JsonValue value(std::string("bad \xff byte"));
    const auto back = JsonValue::Parse(value.Dump());
    ASSERT_TRUE(back);
    // The stray byte becomes U+FFFD, three bytes in UTF-8, and the text around it is kept.
    EXPECT_EQ(back->AsString(), "bad \xEF\xBF\xBD byte");
}

TEST(JsonValueTest, ComparesByMeaning) {
    EXPECT_EQ(*JsonValue::Parse(R"({"a":1,"b":[2.0]})"), *JsonValue::Parse(R"({"b":[2],"a":1})"));
    EXPECT_FALSE(*JsonValue::Parse(R"({"a":1})") == *JsonValue::Parse(R"({"a":"1"})"));
    // Converting the integer to a double would round it to the other value and make the two seem
    // equal, so they must be compared exactly.
    EXPECT_FALSE(*JsonValue::Parse("9007199254740993") == JsonValue(9007199254740992.0));
    EXPECT_FALSE(*JsonValue::Parse("[1,2]") == *JsonValue::Parse("[2,1]"));
    EXPECT_EQ(JsonValue(), JsonValue(nullptr));
}

}  // namespace
}  // namespace paigow::engine
