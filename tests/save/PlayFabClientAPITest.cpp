/*
 * Runs the client API against a real cloud service in the same process and checks the contract the
 * game relies on: sessions, stored data, linked identities, purchases and error codes. Requests go
 * through the Call helper, which hands the test's lambda a success and a failure callback and
 * returns an outcome holding a result or an error. The session is shared state inside the API, so
 * each successful login changes the account on whose behalf the following calls act. The service's
 * clock is under the test's control, which lets a session run out at once.
 */
#include "save/PlayFabClientAPI.h"

#include <gtest/gtest.h>

#include "cloud/CloudService.h"
#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "platform/InProcessCloudTransport.h"
#include "save/PlayFabTestCloud.h"

namespace paigow::save {
namespace {

using test::Call;
using test::CallOutcome;
using Code = PlayFabErrorCode;
using Done = PlayFabClientAPI::Success<EmptyResult>;
using Failure = PlayFabClientAPI::Failure;

// The game against the service in its data folder, as the desktop runs it.
class PlayFabClientAPITest : public ::testing::Test {
protected:
    // The transport has to be in the context before the first call to Api, which creates or finds
    // the client there.
    PlayFabClientAPITest() {
        platform::InProcessCloudTransport::ProvideTo(driver.GetContext(), cloud.Service());
    }

    PlayFabClientAPI& Api() { return driver.GetContext().Service<PlayFabClientAPI>(); }

    // Leaves the client logged in as this device's account, replacing an earlier session. It uses
    // EXPECT because gtest's ASSERT cannot return from a function with a result; after a failure
    // the caller gets an empty LoginResult.
    LoginResult LogInDevice(const std::string& deviceId) {
        const auto login = Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
            Api().LoginWithAndroidDeviceID(deviceId, "Test Phone", onSuccess, onError);
        });
        EXPECT_TRUE(login.result) << (login.error ? login.error->Report() : "no answer");
        return login.result.value_or(LoginResult{});
    }

    // For calls that succeed without data. The generic callbacks are turned into the named types
    // Done and Failure, so that steps can be stored in tables and run one after another.
    CallOutcome<EmptyResult> Completion(
        const std::function<void(PlayFabClientAPI&, Done, Failure)>& start) {
        return Call<EmptyResult>(
            driver, [&](auto onSuccess, auto onError) { start(Api(), onSuccess, onError); });
    }

    CallOutcome<UserAccountInfo> AccountInfo() {
        return Call<UserAccountInfo>(driver, [&](auto onSuccess, auto onError) {
            Api().GetAccountInfo(onSuccess, onError);
        });
    }

    // Declared before the driver so that it is destroyed after it: the driver's context holds a
    // transport that refers to this service.
    test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
};

TEST_F(PlayFabClientAPITest, LogsInWithEachIdentityAndKeepsTheSession) {
    const LoginResult first = LogInDevice("device-1");
    EXPECT_TRUE(first.NewlyCreated);
    EXPECT_FALSE(first.PlayFabId.empty());
    EXPECT_FALSE(first.EntityId.empty());
    ASSERT_TRUE(first.AccountInfo);
    EXPECT_EQ(first.AccountInfo->PlayFabId, first.PlayFabId);
    ASSERT_TRUE(first.Profile);
    ASSERT_TRUE(first.Profile->Created);
    ASSERT_EQ(first.Profile->Locations.size(), 1U);
    EXPECT_EQ(first.Profile->Locations[0].CountryCode, "US");
    EXPECT_TRUE(Api().IsClientLoggedIn());
    EXPECT_EQ(Api().LoggedInPlayFabId(), first.PlayFabId);

    // The same device finds the account it created: NewlyCreated turns false, the id stays, and
    // there is now an earlier login to report a time for.
    const LoginResult again = LogInDevice("device-1");
    EXPECT_FALSE(again.NewlyCreated);
    EXPECT_EQ(again.PlayFabId, first.PlayFabId);
    EXPECT_TRUE(again.LastLoginTime);

    // Logging in with an identity is not linking it. Although device-1 is logged in, the unknown
    // Facebook identity gets an account of its own and the session moves there.
    const auto facebook = Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
        Api().LoginWithFacebook(cloud.FacebookToken("fb-1"), onSuccess, onError);
    });
    ASSERT_TRUE(facebook.result) << facebook.error->Report();
    EXPECT_NE(facebook.result->PlayFabId, first.PlayFabId);
    EXPECT_EQ(Api().LoggedInPlayFabId(), facebook.result->PlayFabId);

    const auto apple = Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
        Api().LoginWithApple(cloud.AppleToken("apple-1"), onSuccess, onError);
    });
    ASSERT_TRUE(apple.result) << apple.error->Report();
    EXPECT_TRUE(apple.result->NewlyCreated);

    // Takes effect at once, with no call to wait for: the ticket and the player id are both gone
    // on the next line.
    Api().ForgetAllCredentials();
    EXPECT_FALSE(Api().IsClientLoggedIn());
    EXPECT_TRUE(Api().LoggedInPlayFabId().empty());
}

TEST_F(PlayFabClientAPITest, KeepsUserDataAndDeletesAKeySentWithoutValue) {
    LogInDevice("device-1");
    const auto written = Call<UpdateUserDataResult>(driver, [&](auto onSuccess, auto onError) {
        // Two keys in one update raise the version by one, not two: it counts updates, so it
        // stands at 1 here and at 2 after the removal below.
        Api().UpdateUserData({{"SaveData", "MONEY=5"}, {"LastSaved", "03/01/2026 12:00:00"}},
                             onSuccess, onError);
    });
    ASSERT_TRUE(written.result) << written.error->Report();
    EXPECT_EQ(written.result->DataVersion, 1U);

    const auto all = Call<GetUserDataResult>(
        driver, [&](auto onSuccess, auto onError) { Api().GetUserData({}, onSuccess, onError); });
    ASSERT_TRUE(all.result) << all.error->Report();
    EXPECT_EQ(all.result->DataVersion, 1U);
    ASSERT_EQ(all.result->Data.size(), 2U);
    EXPECT_EQ(all.result->Data.at("SaveData").Value, "MONEY=5");
    EXPECT_TRUE(all.result->Data.at("SaveData").LastUpdated);

    // Naming a key narrows the answer to that record, whereas the empty argument above brought
    // back both.
    const auto one = Call<GetUserDataResult>(driver, [&](auto onSuccess, auto onError) {
        Api().GetUserData("LastSaved", onSuccess, onError);
    });
    ASSERT_TRUE(one.result);
    ASSERT_EQ(one.result->Data.size(), 1U);
    EXPECT_EQ(one.result->Data.begin()->first, "LastSaved");

    const auto removed = Call<UpdateUserDataResult>(driver, [&](auto onSuccess, auto onError) {
        // A key without a value is deleted and not stored as empty text, so afterwards the record
        // is absent and the other key is untouched.
        Api().UpdateUserData({{"LastSaved", std::nullopt}}, onSuccess, onError);
    });
    ASSERT_TRUE(removed.result);
    EXPECT_EQ(removed.result->DataVersion, 2U);
    const auto left = Call<GetUserDataResult>(
        driver, [&](auto onSuccess, auto onError) { Api().GetUserData({}, onSuccess, onError); });
    ASSERT_TRUE(left.result);
    EXPECT_EQ(left.result->Data.count("LastSaved"), 0U);
    EXPECT_EQ(left.result->Data.count("SaveData"), 1U);

    // A player may not give this key a value, or anyone could write a gift to themselves. The
    // refusal comes from the service, hence the HTTP status 400 beside the error code.
    const auto refused = Call<UpdateUserDataResult>(driver, [&](auto onSuccess, auto onError) {
        Api().UpdateUserData({{"GrabEvent_FreeCoins", "1000"}}, onSuccess, onError);
    });
    EXPECT_EQ(refused.Code(), Code::KeyNotWritable);
    EXPECT_EQ(refused.error->HttpCode, 400);
}

TEST_F(PlayFabClientAPITest, AnswersTimeTitleDataAccountAndDisplayName) {
    // Asked before the login further down, so success shows that no session is needed. The exact
    // text can be compared because the service runs on the test's clock.
    const auto time = Call<engine::DateTime>(
        driver, [&](auto onSuccess, auto onError) { Api().GetTime(onSuccess, onError); });
    ASSERT_TRUE(time.result) << "GetTime needs no login";
    EXPECT_EQ(time.result->ToInvariantString(), "03/01/2026 12:00:00");
    EXPECT_EQ(time.result->GetKind(), engine::DateTime::Kind::Utc);

    ASSERT_TRUE(cloud.Service().Operator().SetTitleData("StartingBalance", "400000", false).ok);
    // The last argument sets this entry apart from the one before. The comparison with a map of
    // one entry fails if this one reaches a player.
    ASSERT_TRUE(cloud.Service().Operator().SetTitleData("AppleJWT", "secret", true).ok);
    const LoginResult login = LogInDevice("device-1");
    const auto titleData = Call<GetTitleDataResult>(
        driver, [&](auto onSuccess, auto onError) { Api().GetTitleData(onSuccess, onError); });
    ASSERT_TRUE(titleData.result) << titleData.error->Report();
    EXPECT_EQ(titleData.result->Data,
              (std::map<std::string, std::string>{{"StartingBalance", "400000"}}));

    // The service trims the name and the answer carries what was stored: the two leading spaces
    // and the trailing one go, the inner one stays. A caller should therefore show the returned
    // name and not the one it sent.
    const auto named = Call<std::string>(driver, [&](auto onSuccess, auto onError) {
        Api().UpdateUserTitleDisplayName("  Lucky Lou ", onSuccess, onError);
    });
    ASSERT_TRUE(named.result) << named.error->Report();
    EXPECT_EQ(*named.result, "Lucky Lou");
    const auto info = AccountInfo();
    ASSERT_TRUE(info.result) << info.error->Report();
    EXPECT_EQ(info.result->PlayFabId, login.PlayFabId);
    EXPECT_EQ(info.result->DisplayName, "Lucky Lou");
    EXPECT_TRUE(info.result->Created);

    // Two characters are too few for a display name, so the name is refused and not padded or cut.
    const auto tooShort = Call<std::string>(driver, [&](auto onSuccess, auto onError) {
        Api().UpdateUserTitleDisplayName("Al", onSuccess, onError);
    });
    EXPECT_EQ(tooShort.Code(), Code::InvalidParams);
}

TEST_F(PlayFabClientAPITest, LinksAndUnlinksEveryKindOfIdentity) {
    LogInDevice("device-1");
    using Step = std::function<void(PlayFabClientAPI&, Done, Failure)>;
    // Both tokens are made before the table, whose lambdas refer to them; each is used for one
    // link.
    const std::string facebookToken = cloud.FacebookToken("fb-1");
    const std::string appleToken = cloud.AppleToken("apple-1");
    // After these four steps the account holds five identities: device-1 from the login, and one
    // each for Facebook, Apple, iOS and a second Android device.
    for (const Step& link : std::vector<Step>{
             [&](auto&api, Done ok, Failure no) { api.LinkFacebookAccount(facebookToken, ok, no); },
             [&](auto&api, Done ok, Failure no) { api.LinkApple(appleToken, ok, no); },
             [](auto&api, Done ok, Failure no) { api.LinkIOSDeviceID("ios-1", ok, no); },
             [](auto&api, Done ok, Failure no) {
                 api.LinkAndroidDeviceID("device-2", "Tablet", ok, no);
             },
         }) {
        const auto linked = Completion(link);
        EXPECT_TRUE(linked.result) << linked.error->Report();
    }
    const auto info = AccountInfo();
    ASSERT_TRUE(info.result);
    EXPECT_EQ(info.result->FacebookId, "fb-1");
    EXPECT_TRUE(info.result->AppleLinked);

    // The unlink chain of the account deletion: each step again until it
    // fails, and an unlink of nothing is a failure, never a success.
    struct Unlink {
        // Run repeatedly with the same arguments until it is refused.
        Step step;
        int successes;
    };
    // An empty Android id stands for the device that logged in and not for any linked device. It
    // succeeds once, for device-1, and is then refused although device-2 is still linked; the next
    // row removes that one by name.
    for (const Unlink& unlink : std::vector<Unlink>{
             {[](auto&api, Done ok, Failure no) { api.UnlinkAndroidDeviceID("", ok, no); }, 1},
             {[](auto&api, Done ok, Failure no) { api.UnlinkAndroidDeviceID("device-2", ok, no); },
              1},
             {[](auto&api, Done ok, Failure no) { api.UnlinkIOSDeviceID("ios-1", ok, no); }, 1},
             {[](auto&api, Done ok, Failure no) { api.UnlinkApple(ok, no); }, 1},
             {[](auto&api, Done ok, Failure no) { api.UnlinkFacebookAccount(ok, no); }, 1},
         }) {
        int successes = 0;
        // Ends at the first failure. If unlinking nothing counted as success this loop would never
        // finish, and neither would a caller that repeats the step in the same way.
        for (;;) {
            const auto outcome = Completion(unlink.step);
            if (!outcome.result) {
                // The reason matters as well as the failure: a lost session or connection would
                // also end the loop, but would not show that the identity is gone.
                EXPECT_EQ(outcome.Code(), Code::AccountNotLinked);
                break;
            }
            ++successes;
        }
        EXPECT_EQ(successes, unlink.successes);
    }
    // The session outlives the identities: with nothing linked any more, the account can still be
    // read through the ticket it was given.
    const auto after = AccountInfo();
    ASSERT_TRUE(after.result);
    EXPECT_TRUE(after.result->FacebookId.empty());
    EXPECT_FALSE(after.result->AppleLinked);
}

// An identity that belongs to someone else is never taken over.
TEST_F(PlayFabClientAPITest, RefusesIdentitiesOwnedElsewhere) {
    // Sets up two accounts. The owner's has owner-device, fb-owner and apple-owner; the other has
    // other-device and fb-other. The second login makes the other account the current one, so the
    // attempts below are made on its behalf.
    LogInDevice("owner-device");
    const auto ownFacebook = Completion([&](auto& api, Done ok, Failure no) {
        api.LinkFacebookAccount(cloud.FacebookToken("fb-owner"), ok, no);
    });
    ASSERT_TRUE(ownFacebook.result);
    ASSERT_TRUE(Completion([&](auto& api, Done ok, Failure no) {
                    api.LinkApple(cloud.AppleToken("apple-owner"), ok, no);
                }).result);
    LogInDevice("other-device");
    ASSERT_TRUE(Completion([&](auto& api, Done ok, Failure no) {
                    api.LinkFacebookAccount(cloud.FacebookToken("fb-other"), ok, no);
                }).result);

    // New tokens for the attempts. Nobody holds fb-third, so its refusal can only be due to the
    // Facebook identity the current account already has.
    const std::string thirdFacebook = cloud.FacebookToken("fb-third");
    const std::string ownersFacebook = cloud.FacebookToken("fb-owner");
    const std::string ownersApple = cloud.AppleToken("apple-owner");
    struct Case {
        const char* what;
        // The token or device id that the step sends, kept in the row so that the error report can
        // be searched for it afterwards.
        std::string secret;
        std::function<void(PlayFabClientAPI&, const std::string&, Done, Failure)> start;
        Code code;
    };
    // The fb-owner row meets two obstacles at once: the account already has a Facebook identity,
    // and this one belongs to someone else. The claim by the other account is the one reported,
    // which a caller needs in order to offer a move there. Apple has a claimed code of its own,
    // different from the one for Facebook and devices, so callers must handle both.
    for (const Case& c : std::vector<Case>{
             {"a second Facebook identity", thirdFacebook,
              [](auto&api, const std::string&token, Done ok, Failure no) {
                  api.LinkFacebookAccount(token, ok, no);
              },
              Code::AccountAlreadyLinked},
             {"another account's Facebook identity", ownersFacebook,
              [](auto&api, const std::string&token, Done ok, Failure no) {
                  api.LinkFacebookAccount(token, ok, no);
              },
              Code::LinkedAccountAlreadyClaimed},
             {"another account's Apple identity", ownersApple,
              [](auto&api, const std::string&token, Done ok, Failure no) {
                  api.LinkApple(token, ok, no);
              },
              Code::LinkedIdentifierAlreadyClaimed},
             {"another account's device", "owner-device",
              [](auto&api, const std::string&device, Done ok, Failure no) {
                  api.LinkAndroidDeviceID(device, "Phone", ok, no);
              },
              Code::LinkedAccountAlreadyClaimed},
         }) {
        const auto refused =
            Completion([&](auto& api, Done ok, Failure no) { c.start(api, c.secret, ok, no); });
        EXPECT_FALSE(refused.result) << c.what;
        EXPECT_EQ(refused.Code(), c.code) << c.what;
        ASSERT_TRUE(refused.error) << c.what;
        // Reports may end up in logs, so they must not repeat the token or the device id that was
        // sent.
        EXPECT_EQ(refused.error->Report().find(c.secret), std::string::npos) << c.what;
    }
}

TEST_F(PlayFabClientAPITest, FailsCallsThatNeedALoginWhileLoggedOutOnALaterFrame) {
    using Start = std::function<void(PlayFabClientAPI&, Failure)>;
    // Each name must match the one the client puts into its error message, as the last check of
    // the loop looks for it there. The success callbacks are left empty because none of these
    // calls may succeed.
    const std::vector<std::pair<const char*, Start>> calls{
        {"LinkFacebookAccount",
         [](auto& api, Failure no) { api.LinkFacebookAccount("t", {}, no); }},
        {"LinkApple", [](auto& api, Failure no) { api.LinkApple("t", {}, no); }},
        {"LinkAndroidDeviceID",
         [](auto& api, Failure no) { api.LinkAndroidDeviceID("d", "m", {}, no); }},
        {"LinkIOSDeviceID", [](auto& api, Failure no) { api.LinkIOSDeviceID("d", {}, no); }},
        {"UnlinkAndroidDeviceID",
         [](auto& api, Failure no) { api.UnlinkAndroidDeviceID("", {}, no); }},
        {"UnlinkIOSDeviceID", [](auto& api, Failure no) { api.UnlinkIOSDeviceID("", {}, no); }},
        {"UnlinkApple", [](auto& api, Failure no) { api.UnlinkApple({}, no); }},
        {"UnlinkFacebookAccount", [](auto& api, Failure no) { api.UnlinkFacebookAccount({}, no); }},
        {"GetUserData", [](auto& api, Failure no) { api.GetUserData({}, {}, no); }},
        {"UpdateUserData",
         [](auto& api, Failure no) {
             api.UpdateUserData({{"SaveData", "x"}}, {}, no);
         }},
        {"GetTitleData", [](auto& api, Failure no) { api.GetTitleData({}, no); }},
        {"GetAccountInfo", [](auto& api, Failure no) { api.GetAccountInfo({}, no); }},
        {"UpdateUserTitleDisplayName",
         [](auto& api, Failure no) { api.UpdateUserTitleDisplayName("Lou", {}, no); }},
        {"ValidateGooglePlayPurchase",
         [](auto& api, Failure no) {
             api.ValidateGooglePlayPurchase("USD", 99, "{}", "s", {}, no);
         }},
        {"ValidateAmazonIAPReceipt",
         [](auto& api, Failure no) { api.ValidateAmazonIAPReceipt("USD", 99, "r", "u", {}, no); }},
        {"ExecuteFunction",
         [](auto& api, Failure no) { api.ExecuteFunction("GetPlayerData", "{}", {}, no); }},
    };
    for (const auto& [name, start] : calls) {
        std::vector<PlayFabError> errors;
        start(Api(), [&](const PlayFabError& error) { errors.push_back(error); });
        // A caller may still be in the middle of its own work when it starts a request, so the
        // failure must not arrive before the call has returned, even though its cause is known at
        // once.
        EXPECT_TRUE(errors.empty()) << name << " fails inside the call";
        // Two frames are enough for the queued failure to come out. The size check then also
        // catches a failure reported twice.
        driver.Step(2);
        ASSERT_EQ(errors.size(), 1U) << name;
        EXPECT_EQ(errors[0].Error, Code::NotLoggedIn) << name;
        EXPECT_NE(errors[0].ErrorMessage.find(name), std::string::npos) << errors[0].ErrorMessage;
    }
}

TEST_F(PlayFabClientAPITest, AnExpiredSessionIsForgottenBeforeAnyoneHearsOfIt) {
    LogInDevice("device-1");
    std::vector<std::string> heard;
    // Records the session state as a subscriber sees it at the moment of the event. A client that
    // raised the event first and cleared its session later would leave the longer text here.
    Api().OnSessionExpired.Subscribe([&] {
        heard.push_back(Api().IsClientLoggedIn() ? "expired, still logged in" : "expired");
    });
    // Long enough to outlast the session. The client is not told and still believes it is logged
    // in until the service refuses the next call.
    cloud.AdvanceTime(std::chrono::hours(25));
    const auto data = Call<GetUserDataResult>(driver, [&](auto onSuccess, auto onError) {
        // The wrapper notes when the caller hears of the failure and then passes the error on, so
        // that Call still receives its outcome.
        Api().GetUserData({}, onSuccess, [&heard, onError](const PlayFabError& error) {
            heard.push_back("failed");
            onError(error);
        });
    });
    EXPECT_EQ(data.Code(), Code::NotAuthenticated);
    EXPECT_EQ(data.error->HttpCode, 401);
    // The order is part of the contract: the session is cleared, subscribers hear of the expiry,
    // and then the request's own failure is delivered. A failure handler can therefore rely on the
    // client being logged out.
    EXPECT_EQ(heard, (std::vector<std::string>{"expired", "failed"}));
    EXPECT_FALSE(Api().IsClientLoggedIn());

    // The login flow logs in again and the calls work.
    LogInDevice("device-1");
    const auto again = Call<GetUserDataResult>(
        driver, [&](auto onSuccess, auto onError) { Api().GetUserData({}, onSuccess, onError); });
    EXPECT_TRUE(again.result);
    // Still the two entries from before: neither the new login nor the call after it raised
    // another expiry.
    EXPECT_EQ(heard.size(), 2U);
}

TEST_F(PlayFabClientAPITest, ADeletedAccountEndsItsSessionAndItsIdentities) {
    const LoginResult login = LogInDevice("device-1");
    // The function takes its arguments as JSON text and not as separate values, and the player is
    // named in it explicitly.
    const std::string parameters =
        engine::JsonValue::MakeObject().Set("playerID", login.PlayFabId).Dump();
    const auto flagged = Call<ExecuteFunctionResult>(driver, [&](auto onSuccess, auto onError) {
        Api().ExecuteFunction("SetDeleteAccountFlag", parameters, onSuccess, onError);
    });
    ASSERT_TRUE(flagged.result) << flagged.error->Report();
    EXPECT_EQ(flagged.result->FunctionName, "SetDeleteAccountFlag");
    // The function's own result arrives as text inside the answer, so it has to be parsed a second
    // time before its status can be read.
    const auto result = engine::JsonValue::Parse(flagged.result->FunctionResult);
    ASSERT_TRUE(result) << flagged.result->FunctionResult;
    EXPECT_EQ((*result)["status"].AsString(), "deleted");

    // The deletion's own unlink chain still runs on this session, and must
    // not be taken for an expired one: the login flow would make a new
    // account before the chain ends.
    int expired = 0;
    Api().OnSessionExpired.Subscribe([&] { ++expired; });
    const auto unlink =
        Completion([](auto& api, Done ok, Failure no) { api.UnlinkAndroidDeviceID("", ok, no); });
    EXPECT_EQ(unlink.Code(), Code::AccountDeleted);
    EXPECT_EQ(expired, 0);
    // An ordinary read gets the same code as the unlink, so a caller can tell a deleted account
    // from a lapsed session whichever call it makes.
    const auto data = Call<GetUserDataResult>(
        driver, [&](auto onSuccess, auto onError) { Api().GetUserData({}, onSuccess, onError); });
    EXPECT_EQ(data.Code(), Code::AccountDeleted);

    // The client has kept its session through the refusals above, since none of them counted as an
    // expiry. It has to be dropped explicitly.
    Api().ForgetAllCredentials();
    // Deletion has released the device: the same identifier creates a new account instead of
    // leading back to the deleted one.
    const LoginResult fresh = LogInDevice("device-1");
    EXPECT_TRUE(fresh.NewlyCreated);
    EXPECT_NE(fresh.PlayFabId, login.PlayFabId);
}

TEST_F(PlayFabClientAPITest, ValidatesPurchasesOnceAndRunsServerFunctions) {
    const LoginResult login = LogInDevice("device-1");
    // The purchase is made out for the player behind this session ticket, so the login has to come
    // first.
    const auto google =
        *engine::JsonValue::Parse(cloud.SignedPurchase(login.SessionTicket, "pack6"));
    // Sends the same receipt and signature each time it is called, which is what makes the second
    // call below a replay.
    const auto validate = [&] {
        return Completion([&](auto& api, Done ok, Failure no) {
            api.ValidateGooglePlayPurchase("USD", 499, google["ReceiptJson"].AsString(),
                                           google["Signature"].AsString(), ok, no);
        });
    };
    const std::string own = engine::JsonValue::MakeObject().Set("playerID", login.PlayFabId).Dump();
    // Asks the service anew on each call, so that the answers before and after the purchase can be
    // compared. An answer that cannot be parsed gives a word that matches no segment, so the
    // comparison fails instead of the test crashing.
    const auto segmentNow = [&] {
        const auto segment = Call<ExecuteFunctionResult>(driver, [&](auto onSuccess, auto onError) {
            Api().ExecuteFunction("GetPurchaseSegment", own, onSuccess, onError);
        });
        EXPECT_TRUE(segment.result) << segment.error->Report();
        const auto text =
            engine::JsonValue::Parse(segment.result ? segment.result->FunctionResult : "");
        return text ? (*text)["segment"].AsString() : "unreadable";
    };
    // The order of these four lines carries the meaning: before any purchase the player is a
    // NonSpender, the first validation is accepted, the replay is refused, and one accepted
    // purchase of 499 is enough to make the segment Whale.
    EXPECT_EQ(segmentNow(), "NonSpender");
    EXPECT_TRUE(validate().result);
    EXPECT_EQ(validate().Code(), Code::ReceiptAlreadyUsed);
    EXPECT_EQ(segmentNow(), "Whale");

    // A purchase of the same product made out anew is a different receipt, so the one already used
    // does not stand in its way.
    const auto amazon =
        *engine::JsonValue::Parse(cloud.SignedPurchase(login.SessionTicket, "pack6"));
    const auto amazonValidated = Completion([&](auto& api, Done ok, Failure no) {
        api.ValidateAmazonIAPReceipt("USD", 499, amazon["ReceiptId"].AsString(),
                                     amazon["UserId"].AsString(), ok, no);
    });
    EXPECT_TRUE(amazonValidated.result) << amazonValidated.error->Report();

    struct Case {
        const char* name;
        std::string parameters;
        Code code;
    };
    // An unknown name fails as such even with good arguments. Naming another player is refused as
    // NotAuthorized although the arguments are well formed. An array is valid JSON but not the
    // object the function needs, so it gets the same InvalidParams as text that cannot be parsed.
    for (const Case& c : std::vector<Case>{
             {"NoSuchFunction", own, Code::FunctionNotFound},
             {"GetPurchaseSegment", R"({"playerID":"someone-else"})", Code::NotAuthorized},
             {"GetPurchaseSegment", "[1,2]", Code::InvalidParams},
             {"GetPurchaseSegment", "{not json", Code::InvalidParams},
         }) {
        const auto failed = Call<ExecuteFunctionResult>(driver, [&](auto onSuccess, auto onError) {
            Api().ExecuteFunction(c.name, c.parameters, onSuccess, onError);
        });
        EXPECT_EQ(failed.Code(), c.code) << c.name << " " << c.parameters;
    }
}

TEST_F(PlayFabClientAPITest, WithoutATransportEveryCallFailsAsNoConnection) {
    // A driver of its own, because the fixture has already given its driver a transport and this
    // test needs a context without one.
    engine::HeadlessDriver offline;
    auto& api = offline.GetContext().Service<PlayFabClientAPI>();
    // Neither the time nor a login needs a session, so the failure cannot be NotLoggedIn and must
    // come from the missing transport. Call still gets an outcome for both, which shows that a
    // request without a transport is answered and not left open.
    const auto time = Call<engine::DateTime>(
        offline, [&](auto onSuccess, auto onError) { api.GetTime(onSuccess, onError); });
    EXPECT_EQ(time.Code(), Code::ConnectionError);
    const auto login = Call<LoginResult>(offline, [&](auto onSuccess, auto onError) {
        api.LoginWithAndroidDeviceID("device-1", "Phone", onSuccess, onError);
    });
    EXPECT_EQ(login.Code(), Code::ConnectionError);
    EXPECT_FALSE(api.IsClientLoggedIn());
}

}  // namespace
}  // namespace paigow::save
