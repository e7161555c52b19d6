/*
 * Tests how a player's purchase segment is fetched from the cloud script, stored on the device,
 * and kept when answers are malformed, the server is unreachable or a developer has chosen one.
 * Fetch makes one request through PlayFabSegments and steps until a segment or an error is in;
 * StoredSegment reads what was written to the local store. Some tests let the service work out the
 * segment from a bought pack, others put a script on FunctionPath so that the transport gives a
 * chosen answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "economy/titledata/PlayFabSegments.h"
#include "economy/titledata/TitleDataDevice.h"
#include "engine/JsonValue.h"
#include "engine/KeyValueStore.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::economy {
namespace {

using titledata_test::ScriptedTransport;
using titledata_test::SegmentBody;
using titledata_test::TitleDataDevice;

// Both the scripted answers and the counts of requests sent are looked up by this path.
constexpr const char* FunctionPath = "/CloudScript/ExecuteFunction";

// What one fetch answered.
struct Fetched {
    // Both fields are empty until a callback runs, so neither being set means that no answer came.
    std::optional<std::string> segment;
    std::optional<save::PlayFabError> error;
    bool Answered() const { return segment || error; }
};

// Either callback ends the wait. If none comes, the result has neither field set, and the first
// test prints "no answer" for it.
Fetched Fetch(TitleDataDevice& device) {
    Fetched fetched;
    device.Context().Service<PlayFabSegments>().GetPurchaseSegment(
        [&fetched](const std::string& segment) { fetched.segment = segment; },
        [&fetched](const save::PlayFabError& error) { fetched.error = error; });
    device.StepUntil([&fetched] { return fetched.Answered(); });
    return fetched;
}

// Reads the store directly and not through PlayFabSegments, so a test sees what was written and
// not just what the service holds in memory.
std::string StoredSegment(TitleDataDevice& device) {
    return device.driver.Store().GetString(save::PlayerPrefKeys::LOCAL_PURCHASE_SEGMENT);
}

// The server's thresholds, in cents, that put one purchase of pack1 (199
// cents) into the segment named.
struct ServerSegmentCase {
    // The name is the text the server sends, expected is the value the client has to turn it into.
    const char* segment;
    const char* thresholds;
    PurchaseSegment expected;
};

// The highest threshold reached decides. In the Whale row 199 cents pass 1, 2 and 3 but not 400,
// so the result is Whale. In the NonSpender row even Minnow, at 200, is one cent out of reach.
const ServerSegmentCase ServerSegmentCases[] = {
    {"NonSpender",
     R"({"Minnow":200,"SuperMinnow":300,"Whale":400,"SuperWhale":500,"MegaWhale":600})",
     PurchaseSegment::NonSpender},
    {"Minnow", R"({"Minnow":1,"SuperMinnow":200,"Whale":300,"SuperWhale":400,"MegaWhale":500})",
     PurchaseSegment::Minnow},
    {"SuperMinnow", R"({"Minnow":1,"SuperMinnow":2,"Whale":300,"SuperWhale":400,"MegaWhale":500})",
     PurchaseSegment::SuperMinnow},
    {"Whale", R"({"Minnow":1,"SuperMinnow":2,"Whale":3,"SuperWhale":400,"MegaWhale":500})",
     PurchaseSegment::Whale},
    {"SuperWhale", R"({"Minnow":1,"SuperMinnow":2,"Whale":3,"SuperWhale":4,"MegaWhale":500})",
     PurchaseSegment::SuperWhale},
    {"MegaWhale", R"({"Minnow":1,"SuperMinnow":2,"Whale":3,"SuperWhale":4,"MegaWhale":5})",
     PurchaseSegment::MegaWhale},
};

TEST(PlayFabSegmentsTest, StoresEachSegmentTheServerComputesFromValidatedPurchases) {
    TitleDataDevice device;
    // One purchase serves all six rows; only the thresholds change between fetches, so the segment
    // moves with them alone.
    device.BuyPack1(device.LogIn());
    auto& segments = device.Context().Service<PlayFabSegments>();
    auto& globals = device.Context().Service<save::GlobalsAccessor>();
    int changes = 0;
    segments.OnPurchaseSegmentChanged.Subscribe([&changes] { ++changes; });

    for (const ServerSegmentCase& example : ServerSegmentCases) {
        SCOPED_TRACE(example.segment);
        device.SetTitleData("SegmentThresholds", example.thresholds, true);
        // Each fetch has to raise the change exactly once, and that includes the first row,
        // NonSpender.
        const int changesBefore = changes;
        const Fetched fetched = Fetch(device);
        ASSERT_TRUE(fetched.segment) << (fetched.error ? fetched.error->Report() : "no answer");
        EXPECT_EQ(*fetched.segment, example.segment);
        EXPECT_EQ(segments.CurrentPurchaseSegment(), example.expected);
        EXPECT_EQ(StoredSegment(device), example.segment);
        EXPECT_EQ(segments.ServerPurchaseSegment, static_cast<int>(example.expected));
        EXPECT_EQ(changes, changesBefore + 1);
        // The search text includes the equals sign, so looking for Minnow cannot count the
        // SuperMinnow line as well.
        EXPECT_EQ(device.LogCount(std::string("Bucket: USER CURRENT PURCHASE SEGMENT = ") +
                                  example.segment),
                  1);
        // The first case is NonSpender, which leaves the flag as it was; every
        // later one is a paying segment, which sets it.
        EXPECT_EQ(globals.FirstPurchaseDone(), example.expected != PurchaseSegment::NonSpender);
    }
    EXPECT_EQ(device.LogCount("Bucket: GetPurchaseSegment"), 6);
}

TEST(PlayFabSegmentsTest, ASegmentNameInAnotherCaseIsNonSpender) {
    TitleDataDevice device;
    device.LogIn();
    device.transport->scripts[FunctionPath] = {
        ScriptedTransport::Kind::Answer, SegmentBody(engine::JsonValue().Set("segment", "whale"))};
    // Starting from Whale shows that the NonSpender stored below came from the answer and was not
    // simply there from the beginning.
    device.Context().Service<PlayFabSegments>().SetCurrentPurchaseSegment(PurchaseSegment::Whale);

    const Fetched fetched = Fetch(device);
    ASSERT_TRUE(fetched.segment);
    // The callback gets the server's text unchanged, while the store gets the segment it was
    // matched to.
    EXPECT_EQ(*fetched.segment, "whale");
    EXPECT_EQ(StoredSegment(device), "NonSpender");
    EXPECT_FALSE(device.Context().Service<save::GlobalsAccessor>().FirstPurchaseDone());
    // Matching depends on case: MEGAWHALE falls back to NonSpender, while the exact SuperMinnow is
    // found.
    EXPECT_EQ(PlayFabSegments::StringToPurchaseSegment("MEGAWHALE"), PurchaseSegment::NonSpender);
    EXPECT_EQ(PlayFabSegments::StringToPurchaseSegment("SuperMinnow"),
              PurchaseSegment::SuperMinnow);
}

// Answers that say nothing of the player: each is an error, and the segment
// the player paid for stays in force.
struct MalformedCase {
    const char* name;
    engine::JsonValue result;
};

TEST(PlayFabSegmentsTest, AnAnswerWithoutASegmentIsAnErrorAndKeepsTheStoredSegment) {
    // The last two rows contain the word Whale, but outside a segment field, so it must not be
    // taken as the player's segment.
    const MalformedCase cases[] = {
        {"NoSegment", engine::JsonValue::MakeObject()},
        {"SegmentNotText", engine::JsonValue().Set("segment", 5)},
        {"NotAnObject", engine::JsonValue::MakeArray().Push("Whale")},
        {"TextNotJson", engine::JsonValue("Whale")},
    };
    for (const MalformedCase& example : cases) {
        SCOPED_TRACE(example.name);
        // A new device for each case lets the log and request counts below be exactly 1.
        TitleDataDevice device;
        device.LogIn();
        auto& segments = device.Context().Service<PlayFabSegments>();
        segments.SetCurrentPurchaseSegment(PurchaseSegment::SuperWhale);
        device.transport->scripts[FunctionPath] = {ScriptedTransport::Kind::Answer,
                                                   SegmentBody(example.result)};
        // Counting starts after SuperWhale has been set, so a change counted here could come only
        // from the fetch.
        int changes = 0;
        segments.OnPurchaseSegmentChanged.Subscribe([&changes] { ++changes; });

        const Fetched fetched = Fetch(device);
        EXPECT_FALSE(fetched.segment);
        EXPECT_TRUE(fetched.error);
        EXPECT_EQ(StoredSegment(device), "SuperWhale");
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(device.LogCount("Bucket: Get Purchase Segement Failed = "), 1);
        // A malformed answer is not asked again.
        EXPECT_EQ(device.transport->Sent(FunctionPath), 1);
    }
}

TEST(PlayFabSegmentsTest, AnUnreachableServerIsAskedAgainThenReportedAndTheSegmentStays) {
    TitleDataDevice device;
    device.LogIn();
    auto& segments = device.Context().Service<PlayFabSegments>();
    segments.SetCurrentPurchaseSegment(PurchaseSegment::Minnow);
    device.transport->scripts[FunctionPath] = {ScriptedTransport::Kind::Unreachable, ""};

    Fetched fetched;
    // The success callback is left empty on purpose, as only the error is expected. Fetch is not
    // used, because this test steps a fixed time.
    segments.GetPurchaseSegment({}, [&fetched](const save::PlayFabError& e) { fetched.error = e; });
    // 1 + 2 + 3 seconds between the tries.
    device.driver.StepSeconds(7);

    ASSERT_TRUE(fetched.error);
    EXPECT_EQ(fetched.error->Error, save::PlayFabErrorCode::ConnectionError);
    // Three waits lie between four requests, the first try and three more. The waits add up to 6
    // seconds, so the 7 stepped cover them.
    EXPECT_EQ(device.transport->Sent(FunctionPath), PlayFabSegments::MaximumRetries + 1);
    EXPECT_EQ(StoredSegment(device), "Minnow");
    // The whole series logs one failure, not one for each try.
    EXPECT_EQ(device.LogCount("Bucket: Get Purchase Segement Failed = "), 1);
}

TEST(PlayFabSegmentsTest, TheDevelopersChoiceHoldsAgainstTheServer) {
    TitleDataDevice device;
    device.BuyPack1(device.LogIn());
    auto& segments = device.Context().Service<PlayFabSegments>();

    // An answer already on its way when the choice is made is not taken.
    int answers = 0;
    // Both callbacks raise the same counter, so 0 shows that neither has run.
    segments.GetPurchaseSegment([&answers](const std::string&) { ++answers; },
                                [&answers](const save::PlayFabError&) { ++answers; });
    segments.SetPurchaseSegmentFromDebugMenu(PurchaseSegment::Whale);
    const int answered = device.transport->realAnswers;
    // Waits until the service's answer has really come in; otherwise a count of 0 could just mean
    // that it was still on its way.
    ASSERT_TRUE(device.StepUntil([&] { return device.transport->realAnswers > answered; }));
    device.driver.Step(3);
    // The overtaken caller hears nothing at all, not even an error.
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(StoredSegment(device), "Whale");

    // Later fetches, such as after a validated purchase, ask nothing.
    const int sent = device.transport->Sent(FunctionPath);
    segments.GetPurchaseSegment([&answers](const std::string&) { ++answers; },
                                [&answers](const save::PlayFabError&) { ++answers; });
    // No answer is due, so there is nothing to wait for and a fixed number of frames passes
    // instead.
    device.driver.Step(10);
    EXPECT_EQ(device.transport->Sent(FunctionPath), sent);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(segments.CurrentPurchaseSegment(), PurchaseSegment::Whale);
}

}  // namespace
}  // namespace paigow::economy
