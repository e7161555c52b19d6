/*
 * Covers the text format of KelSerialize in both directions: lists joined by a chosen separator,
 * objects joined by semicolons, and fields split and parsed back by type. Strings, whole numbers
 * and floating point numbers pass without a word in the log, while other types are logged as
 * errors. The sink captures those lines, and the tests read it to tell a quiet success from a
 * reported one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "save/KelSerialize.h"

namespace paigow::save {
namespace {

struct KelSerializeFixture : ::testing::Test {
    // The order of these members matters: the context is given a pointer to the log, and the log
    // the sink, so each must be built before its user and destroyed after it.
    std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{sink};
    engine::Context context{{.log = &log}};
    KelSerialize& kel = context.Service<KelSerialize>();

    static constexpr const char* booleanError =
        "Tried to Serialize a variable, but the type System.Boolean is not supported by "
        "KelSerialize. Supported types are \nSystem.String\nSystem.Int32\nSystem.Single\n"
        "System.Double";
};

TEST_F(KelSerializeFixture, JoinsStringsDroppingEmptyOnesButKeepsEmptyItemsOfOtherLists) {
    EXPECT_EQ(KelSerialize::Serialize(std::vector<std::string>{"", ""}, ","), "");
    EXPECT_EQ(KelSerialize::Serialize(std::vector<std::string>{}, ","), "");
    EXPECT_EQ(KelSerialize::Serialize(std::vector<std::string>{"", "a", "", "b"}, ", "), "a, b");
    // Naming the item type picks the general list form, which keeps empty items so that positions
    // survive. The plain call for strings above drops them.
    EXPECT_EQ(KelSerialize::Serialize<std::string>({"a", "", "b"}, ","), "a,,b");
    // Numbers take their short form: no trailing zeros, and an exponent for large values such as
    // 1E+15.
    EXPECT_EQ(KelSerialize::Serialize<double>({1500, 0.5, 1e15}, ","), "1500,0.5,1E+15");
}

TEST_F(KelSerializeFixture, AppendsObjectsSemicolonSeparated) {
    EXPECT_EQ(kel.AppendSerialize("", 7, 2.5, "a"), "7;2.5;a");
    EXPECT_EQ(kel.SerializeObjects(7, 0.25f, std::string("b")), "7;0.25;b");
    EXPECT_EQ(kel.AppendSerialize("x", 1), "x;1");
    // Every object joins as if it came first: a leading empty text leaves no
    // field behind.
    EXPECT_EQ(kel.AppendSerialize("", std::string(), 2), "2");
    // Checked before the boolean below, which does log.
    EXPECT_TRUE(sink->Lines().empty());

    // An unsupported type is reported but still written, so the error does not stop the text from
    // being built.
    EXPECT_EQ(kel.AppendSerialize("", true), "True");
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, booleanError));
}

TEST_F(KelSerializeFixture, ReadsBackWhatItWrites) {
    const std::string text = kel.SerializeObjects(7, 2.5, std::string("word"));
    const auto fields = KelSerialize::DeserializeToFields(text, ';');
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(kel.DeserializeField<std::int32_t>(fields[0]), 7);
    EXPECT_EQ(kel.DeserializeField<double>(fields[1]), 2.5);
    EXPECT_EQ(kel.DeserializeField<std::string>(fields[2]), "word");

    const std::vector<std::int32_t> numbers{3, -1, 0, 42};
    EXPECT_EQ(kel.DeserializeListField<std::int32_t>(KelSerialize::Serialize(numbers, ",")),
              numbers);
    // Two separators in a row and one at the end each leave an empty field, giving four here, yet
    // a wholly empty text gives no fields at all.
    EXPECT_EQ(KelSerialize::DeserializeToFields("a;;b;", ';'),
              (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_TRUE(KelSerialize::DeserializeToFields("", ';').empty());
    EXPECT_TRUE(kel.DeserializeListField<float>("").empty());
    EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(KelSerializeFixture, FieldsOfEmptyTextAreEmptyAndUnknownTypesRaise) {
    EXPECT_EQ(kel.DeserializeField<std::int32_t>(""), 0);
    EXPECT_EQ(kel.DeserializeField<float>(""), 0.0f);
    EXPECT_EQ(kel.DeserializeField<std::string>(""), "");
    EXPECT_TRUE(sink->Lines().empty());

    // Caught by hand because EXPECT_THROW would not show the message.
    try {
        kel.DeserializeField<bool>("1");
        FAIL() << "a boolean cannot be read";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Type System.Boolean is not supported by KelSerialize");
    }
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, booleanError));

    // Without this the boolean's error from above would still be there and spoil the check that it
    // is absent.
    sink->Clear();
    EXPECT_THROW(kel.DeserializeField<std::vector<std::int32_t>>("1"), std::invalid_argument);
    EXPECT_TRUE(
        sink->Contains(engine::LogLevel::Error, "Please Use DeserializeListField for lists."));
    EXPECT_FALSE(sink->Contains("Tried to Serialize"));

    // Empty text reads as zero, but text that is no number raises.
    EXPECT_THROW(kel.DeserializeField<std::int32_t>("seven"), std::invalid_argument);
}

}  // namespace
}  // namespace paigow::save
