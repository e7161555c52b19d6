/*
 * Sends the service wrong paths, oversized bodies, broken JSON and too many requests, and checks
 * that each is refused with the right error. The fuzzing case takes valid bodies from Samples,
 * swaps one field at a time for the values of WrongKindsFor, then sends texts damaged by Mutated.
 * The fuzzing and rate cases run on a second endpoint with its own request limit and its own
 * database, so they must log in there and not through the fixture's helpers. The other cases use
 * the endpoint that SetUp started.
 */
#include <random>

#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

// Every call with a body that is valid and harmless to repeat: the fuzzing
// starts from these.
struct Sample {
    std::string path;
    nlohmann::json body;
    // Set for calls that must carry the operator key besides the player's ticket.
    bool operatorCall = false;
};

// The player must exist on the service being fuzzed, as several bodies name its id. A new call is
// covered once it has an entry here. Give optional fields too, since a field left out is not tried
// with wrong kinds.
std::vector<Sample> Samples(const std::string& playerId) {
    // The wrong-kind round swaps top-level fields only, so the fields nested in here are reached
    // just by mangling the text.
    const nlohmann::json info = {
        {"GetUserAccountInfo", true},
        {"GetPlayerProfile", true},
        {"ProfileConstraints", {{"ShowCreated", true}, {"ShowLocations", true}}}};
    return {
        {"/Client/LoginWithAndroidDeviceID",
         {{"AndroidDeviceId", "fuzz-device"},
          {"AndroidDevice", "Phone"},
          {"CreateAccount", true},
          {"InfoRequestParameters", info}}},
        {"/Client/LoginWithFacebook",
         {{"AccessToken", "e30.e30"}, {"CreateAccount", true}, {"InfoRequestParameters", info}}},
        {"/Client/LoginWithApple", {{"IdentityToken", "e30.e30"}, {"CreateAccount", false}}},
        {"/Client/LinkFacebookAccount", {{"AccessToken", "e30.e30"}, {"ForceLink", false}}},
        {"/Client/LinkApple", {{"IdentityToken", "e30.e30"}}},
        {"/Client/LinkAndroidDeviceID",
         {{"AndroidDeviceId", "second-device"}, {"AndroidDevice", "Phone"}, {"ForceLink", false}}},
        {"/Client/LinkIOSDeviceID", {{"DeviceId", "a-tablet"}, {"DeviceModel", "Pad"}}},
        {"/Client/UnlinkIOSDeviceID", {{"DeviceId", "never-linked"}}},
        {"/Client/UnlinkApple", nlohmann::json::object()},
        {"/Client/GetUserData", {{"Keys", {"SaveData", "LastSaved"}}, {"PlayFabId", playerId}}},
        {"/Client/UpdateUserData",
         {{"Data", {{"SaveData", R"({"MONEY":"1"})"}, {"LastSaved", "03/01/2026 12:00:00"}}},
          {"KeysToRemove", {"backend_version"}}}},
        {"/Client/GetTitleData", {{"Keys", {"StartingBalance"}}}},
        {"/Client/GetTime", nlohmann::json::object()},
        {"/Client/GetAccountInfo", {{"PlayFabId", playerId}}},
        {"/Client/UpdateUserTitleDisplayName", {{"DisplayName", "Fuzzy"}}},
        {"/Client/ValidateGooglePlayPurchase",
         {{"CurrencyCode", "USD"},
          {"PurchasePrice", 199},
          {"ReceiptJson", "{}"},
          {"Signature", "AA"}}},
        {"/Client/ValidateAmazonIAPReceipt",
         {{"CurrencyCode", "USD"},
          {"PurchasePrice", 199},
          {"ReceiptId", "e30.AA"},
          {"UserId", "u"}}},
        {"/Client/SignSandboxPurchase", {{"ProductId", "pack1"}}},
        {"/CloudScript/ExecuteFunction",
         {{"FunctionName", "GetPurchaseSegment"},
          {"FunctionParameter", {{"playerID", playerId}}},
          {"GeneratePlayStreamEvent", false}}},
        {"/CloudScript/ExecuteFunction",
         {{"FunctionName", "GetPlayerData"}, {"FunctionParameter", {{"playerID", playerId}}}}},
        {"/Operator/Gift", {{"PlayerId", playerId}, {"Chips", "10"}}, true},
        {"/Operator/SetTitleData", {{"Key", "Notes"}, {"Value", "x"}, {"Internal", false}}, true},
        {"/Operator/Player", {{"Player", playerId}}, true},
    };
}

// A value of another kind than the field's, which no call accepts there.
std::vector<nlohmann::json> WrongKindsFor(const nlohmann::json& value) {
    // A string field gets true, [1], {"a":1} and 1.5. A whole number such as 199 gets those four
    // and "text". A boolean loses true, but gains "text" and 7.
    std::vector<nlohmann::json> wrong = {true, nlohmann::json::array({1}), {{"a", 1}}, 1.5};
    if (!value.is_string()) wrong.push_back("text");
    if (!value.is_string() && !value.is_number()) wrong.push_back(7);
    // The library's types tell whole numbers from fractions, so 1.5 stays in the list for 199 and
    // a fractional price must be refused.
    std::erase_if(
        wrong, [&](const nlohmann::json& candidate) { return candidate.type() == value.type(); });
    return wrong;
}

// Makes one random edit, chosen from six kinds. The result may still be valid JSON, or even equal
// the input, so the caller has to judge what it got.
std::string Mutated(const std::string& text, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string mutated = text;
    // Gives an index from 0 to size - 1, and 0 for an empty text, where size - 1 would wrap round
    // to a huge number.
    const auto at = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size == 0 ? 0 : size - 1)(random);
    };
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
            // Cuts the text short. The new length is below the old one, so at least one character
            // goes unless the text was empty.
            mutated.resize(at(mutated.size()));
            break;
        case 1:
            mutated.insert(at(mutated.size()), 1, static_cast<char>(byte(random)));
            break;
        case 2:
            if (!mutated.empty()) mutated[at(mutated.size())] = static_cast<char>(byte(random));
            break;
        case 3:
            // Removes 1 to 8 characters. Near the end erase takes what is left, so the count needs
            // no check.
            mutated.erase(at(mutated.size()), 1 + at(8));
            break;
        case 4: {
            mutated.clear();
            // Pure noise of 0 to 63 bytes. Length 0 gives an empty body, which the service accepts
            // as an empty object.
            const std::size_t length = at(64);
            for (std::size_t i = 0; i < length; ++i) mutated += static_cast<char>(byte(random));
            break;
        }
        default: {
            // Pieces that upset a parser: unbalanced brackets, stray separators, an unfinished
            // escape and a number too large for a double.
            const char* fragments[] = {"{", "}", "[", "]", "\"", ":", ",", "\\u", "null", "1e999"};
            mutated.insert(at(mutated.size()), fragments[at(std::size(fragments))]);
            break;
        }
    }
    return mutated;
}

TEST_P(CloudConformance, UnknownPathsAnswerNotFound) {
    // The ticket is a real one, so a refusal cannot be blamed on a missing login. Paths must match
    // in full, letter case included.
    const Player player = NewPlayer();
    for (const char* path : {"/Client/Nope", "/Client/", "/Client/getuserdata", "/Nope", "",
                             "/CloudScript/Other", "/Client/GetUserData/extra"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(
            IsError(Post(path, nlohmann::json::object(), player.ticket), ErrorCode::NotFound));
    }
}

TEST_P(CloudConformance, AnOversizedBodyIsRefusedBeforeItIsRead) {
    const Player player = NewPlayer();
    // That is 262145 bytes, one more than 256 KiB. Blanks hold no JSON object, so DataTooLarge
    // shows that the size was judged first, even on calls that need little or no body.
    const std::string huge(256 * 1024 + 1, ' ');
    for (const char* path :
         {"/Client/UpdateUserData", "/Client/LoginWithAndroidDeviceID", "/Client/GetTime"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(IsError(PostText(path, huge, player.ticket), ErrorCode::DataTooLarge));
    }
    // Just under the limit is read (and refused for what it says, not its size).
    const std::string padded =
        "{\"Data\":{\"SaveData\":null}" + std::string(256 * 1024 - 30, ' ') + "}";
    // The parts come to 25 + 262114 + 1 = 262140 bytes, 4 below 256 KiB. The blanks stand between
    // tokens, so the JSON is still valid and the call succeeds.
    EXPECT_EQ(PostText("/Client/UpdateUserData", padded, player.ticket).status, 200);
}

TEST_P(CloudConformance, BodiesThatAreNotObjectsAreInvalidParams) {
    const Player player = NewPlayer();
    // Some are valid JSON of another kind, such as [] or the 100 nested arrays. Others do not
    // parse: two objects in a row, half of a surrogate pair, or a byte that is not UTF-8.
    const std::vector<std::string> bodies = {
        "[]",    "\"text\"",
        "5",     "null",
        "{",     "{\"Keys\":}",
        "{} {}", "{\"Keys\":[\"\\ud800\"]}",
        "\xff",  std::string(100, '[') + std::string(100, ']')};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_TRUE(IsError(PostText("/Client/GetUserData", body, player.ticket),
                            ErrorCode::InvalidParams));
    }
    // An empty body is an empty object.
    EXPECT_EQ(PostText("/Client/GetUserData", "", player.ticket).status, 200);
}

TEST_P(CloudConformance, MalformedBodiesAreAlwaysRefusedAndNeverCrashTheService) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    // One player sends a great many calls here. Under an ordinary limit the rate error would soon
    // take the place of the answers being tested.
    const std::unique_ptr<CloudEndpoint> unlimited =
        EndpointWith({{"requestsPerMinute", 1'000'000'000}});
    // NewPlayer would log in at the fixture's endpoint, whose tickets belong to another database.
    const Player player = [&] {
        CloudRequest login;
        login.path = "/Client/LoginWithAndroidDeviceID";
        login.body = nlohmann::json{{"AndroidDeviceId", "fuzzer"}, {"CreateAccount", true}}.dump();
        const nlohmann::json data = BodyOf(unlimited->Call(login))["data"];
        return Player{data.value("PlayFabId", ""), data.value("SessionTicket", ""), "fuzzer"};
    }();
    // A fixed seed repeats the same sequence of bodies on the next run of the same build, so a
    // failure can be reproduced.
    std::mt19937 random(20260301);
    const int mutationsPerCall = GetParam().fuzzedBodiesPerCall;
    constexpr int StillObjectsPerCall = 50;
    const std::string invalidParams =
        "\"errorCode\":" + std::to_string(Describe(ErrorCode::InvalidParams).number);
    for (const Sample& sample : Samples(player.playerId)) {
        SCOPED_TRACE(sample.path + " " + sample.body.dump());
        CloudRequest request;
        request.path = sample.path;
        request.authorization = player.ticket;
        // Both endpoints were given the same key file, so the fixture's key also opens this one.
        if (sample.operatorCall) request.operatorKey = operatorKey;
        // Changes nothing but the body; path, ticket and operator key stay as set for the sample.
        const auto send = [&](const std::string& body) {
            request.body = body;
            return unlimited->Call(request);
        };
        // Fields of the wrong kind.
        for (const auto& [field, value] : sample.body.items()) {
            for (const nlohmann::json& wrong : WrongKindsFor(value)) {
                // Starts from the valid body each time, so a single field is wrong and the refusal
                // can be laid to that field. Samples with an empty body skip this round.
                nlohmann::json body = sample.body;
                body[field] = wrong;
                const CloudResponse response = send(body.dump());
                EXPECT_TRUE(IsError(response, ErrorCode::InvalidParams)) << field << " = " << wrong;
            }
        }
        // Mangled text: what is no JSON object must be InvalidParams; what
        // happens to still be one may be anything but a failure of the service
        // (a few of those suffice: each is a real call, with its writes).
        const std::string text = sample.body.dump();
        int malformed = 0;
        int stillObjects = 0;
        int failures = 0;
        // Ends when enough malformed bodies were sent. With 100 wanted, it gives up after 300
        // tries, in case too many edits leave valid objects, and after 5 failures, so that one
        // broken call does not flood the report.
        for (int tries = 0;
             malformed < mutationsPerCall && tries < 3 * mutationsPerCall && failures < 5;
             ++tries) {
            const std::string body = Mutated(text, random);
            const std::size_t first = body.find_first_not_of(" \t\r\n");
            // Predicts how the service will read the body. Blank text counts as an object, because
            // an empty body does. The npos test must come first, as body[first] would otherwise
            // read out of range.
            const bool stillAnObject =
                first == std::string::npos || (body[first] == '{' && nlohmann::json::accept(body));
            // From the 51st surviving object on, the body is not sent, but the try still counts
            // towards the limit.
            if (stillAnObject && ++stillObjects > StillObjectsPerCall) continue;
            if (!stillAnObject) ++malformed;
            const CloudResponse response = send(body);
            // The envelope's shape is checked in full by every other case;
            // here, thousands of times over, its numbers are looked for.
            const bool enveloped =
                response.body.find("\"code\":" + std::to_string(response.status)) !=
                std::string::npos;
            // A surviving object may succeed or be refused, as long as the status is below 500. A
            // malformed one must get 400 with the number of InvalidParams.
            const bool answered =
                enveloped &&
                (stillAnObject ? response.status < 500
                               : response.status == 400 &&
                                     response.body.find(invalidParams) != std::string::npos);
            if (!answered) {
                ++failures;
                // A mangled body may not be valid UTF-8, on which dump throws by default.
                // Replacing bad bytes and escaping the rest keeps the report printable.
                ADD_FAILURE() << "body "
                              << nlohmann::json(body).dump(-1, ' ', true,
                                                           nlohmann::json::error_handler_t::replace)
                              << " answered " << response.status << ": " << response.body;
            }
        }
    }
}

TEST_P(CloudConformance, AClientOverTheRequestRateIsToldToWait) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const std::unique_ptr<CloudEndpoint> limited = EndpointWith({{"requestsPerMinute", 5}});
    const auto call = [&](const std::string& path, const nlohmann::json& body,
                          const std::string& ticket = "") {
        CloudRequest request;
        request.path = path;
        request.body = body.dump();
        request.authorization = ticket;
        return limited->Call(request);
    };
    const nlohmann::json login = {{"AndroidDeviceId", UniqueId("device")}, {"CreateAccount", true}};
    const std::string ticket =
        BodyOf(call("/Client/LoginWithAndroidDeviceID", login))["data"].value("SessionTicket", "");
    // The login was the first of the 5 requests allowed, so these four use up the rest and the
    // next one is refused. None of them carries a ticket, so they count as one client.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(call("/Client/GetTime", nlohmann::json::object()).status, 200) << i;
    }
    const CloudResponse refused = call("/Client/GetTime", nlohmann::json::object());
    EXPECT_TRUE(IsError(refused, ErrorCode::APIClientRequestRateLimitExceeded));
    // Stops the case here if there is no value, since the following lines dereference it.
    ASSERT_TRUE(refused.retryAfterSeconds.has_value());
    EXPECT_GE(*refused.retryAfterSeconds, 1);
    EXPECT_EQ(BodyOf(refused).value("retryAfterSeconds", 0), *refused.retryAfterSeconds);
    // Made-up tickets are no way round it: they count against the peer.
    EXPECT_TRUE(IsError(call("/Client/GetUserData", nlohmann::json::object(), UniqueId("made-up")),
                        ErrorCode::APIClientRequestRateLimitExceeded));
    // A logged-in player is a client of its own.
    EXPECT_EQ(call("/Client/GetUserData", nlohmann::json::object(), ticket).status, 200);
    // Over HTTP the clock cannot be moved, so the case ends here as passed, without waiting in
    // real time.
    if (!limited->ControlsTime()) return;
    // Waiting exactly as long as told must be enough, even though another refused call came in
    // between.
    limited->AdvanceTime(std::chrono::seconds(*refused.retryAfterSeconds));
    EXPECT_EQ(call("/Client/GetTime", nlohmann::json::object()).status, 200);
}

}  // namespace
}  // namespace paigow::cloud::test
