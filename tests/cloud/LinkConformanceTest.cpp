/*
 * Checks, through the service's own calls, which identities and devices an account may link, give
 * up or take over. Each test makes fresh players, changes their links with their session tickets,
 * and then logs in or reads the account again to see where an identity ended up. A refusal is
 * matched by its error code, and a later login shows that the refused call changed nothing. The
 * last test joins the two halves: a device leaves one account and enters another, which earns the
 * new account the right to close the old one.
 */
#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

TEST_P(CloudConformance, LinksFollowTheIdentityRules) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const Player ann = NewPlayer();
    const Player bob = NewPlayer();
    // Kept in variables because later steps sign new tokens for the same subjects; a link belongs
    // to the subject and not to one token.
    const std::string annFacebook = UniqueId("fb-ann");
    const std::string annApple = UniqueId("apple-ann");
    Ok("/Client/LinkFacebookAccount",
       {{"AccessToken", Token(Provider::Facebook, annFacebook)}, {"ForceLink", true}}, ann.ticket);
    Ok("/Client/LinkApple", {{"IdentityToken", Token(Provider::Apple, annApple)}}, ann.ticket);

    // The caller is held by reference, so the players must outlive the list.
    struct Case {
        const char* what;
        const Player& caller;
        std::string path;
        nlohmann::json body;
        std::optional<ErrorCode> refusal;  // none: linked (again)
    };
    // The cases run in order on the same two accounts. Bob has no Facebook or Apple identity of
    // his own, so his refusals come from Ann's claim and not from a link he already has. ForceLink
    // does not override that claim. The code for a claimed identity depends on the call: Facebook
    // and devices answer LinkedAccountAlreadyClaimed, Apple answers
    // LinkedIdentifierAlreadyClaimed. Devices also differ in number: Ann may add a second one,
    // while a second Facebook or Apple identity is refused.
    const std::vector<Case> cases = {
        {"the same Facebook identity again",
         ann,
         "/Client/LinkFacebookAccount",
         {{"AccessToken", Token(Provider::Facebook, annFacebook)}},
         std::nullopt},
        {"another Facebook identity on a linked account",
         ann,
         "/Client/LinkFacebookAccount",
         {{"AccessToken", Token(Provider::Facebook, UniqueId("fb"))}},
         ErrorCode::AccountAlreadyLinked},
        {"another account's Facebook identity, even forced",
         bob,
         "/Client/LinkFacebookAccount",
         {{"AccessToken", Token(Provider::Facebook, annFacebook)}, {"ForceLink", true}},
         ErrorCode::LinkedAccountAlreadyClaimed},
        {"another Apple identity on a linked account",
         ann,
         "/Client/LinkApple",
         {{"IdentityToken", Token(Provider::Apple, UniqueId("apple"))}},
         ErrorCode::AccountAlreadyLinked},
        {"another account's Apple identity",
         bob,
         "/Client/LinkApple",
         {{"IdentityToken", Token(Provider::Apple, annApple)}},
         ErrorCode::LinkedIdentifierAlreadyClaimed},
        {"an expired Facebook token",
         bob,
         "/Client/LinkFacebookAccount",
         {{"AccessToken", Token(Provider::Facebook, UniqueId("fb"), -std::chrono::hours(1))}},
         ErrorCode::AuthTokenExpired},
        {"no Apple token", bob, "/Client/LinkApple", nlohmann::json::object(),
         ErrorCode::AuthTokenDoesNotExist},
        {"the account's own device",
         ann,
         "/Client/LinkAndroidDeviceID",
         {{"AndroidDeviceId", ann.deviceId}},
         std::nullopt},
        {"another account's device, even forced",
         bob,
         "/Client/LinkAndroidDeviceID",
         {{"AndroidDeviceId", ann.deviceId}, {"ForceLink", true}},
         ErrorCode::LinkedAccountAlreadyClaimed},
        {"a second new device",
         ann,
         "/Client/LinkIOSDeviceID",
         {{"DeviceId", UniqueId("ios")}, {"DeviceModel", "Test Pad"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Post hands back refusals as well as successes, so one loop can judge both kinds of case.
        const CloudResponse response = Post(c.path, c.body, c.caller.ticket);
        if (c.refusal) {
            EXPECT_TRUE(IsError(response, *c.refusal));
        } else {
            EXPECT_EQ(response.status, 200) << response.body;
        }
    }
    // Nothing moved: Ann's identities still log in to Ann's account.
    EXPECT_EQ(Ok("/Client/LoginWithFacebook",
                 {{"AccessToken", Token(Provider::Facebook, annFacebook)}})["PlayFabId"],
              ann.playerId);
    EXPECT_EQ(LogInDevice(ann.deviceId).playerId, ann.playerId);
    // The identities linked first must still be the ones shown, so the refused second ones did not
    // replace them.
    const nlohmann::json info = Ok("/Client/GetAccountInfo", nlohmann::json::object(), ann.ticket);
    EXPECT_EQ(info["AccountInfo"]["FacebookInfo"]["FacebookId"], annFacebook);
    EXPECT_EQ(info["AccountInfo"]["AppleAccountInfo"]["AppleSubjectId"], annApple);
}

TEST_P(CloudConformance, UnlinkingWhatIsNotLinkedIsNeverASuccess) {
    const Player player = NewPlayer();
    // The game's delete chain: each unlink repeats until it is refused.
    const std::vector<std::pair<std::string, int>> chain = {
        {"/Client/UnlinkAndroidDeviceID", 1},
        {"/Client/UnlinkIOSDeviceID", 0},
        {"/Client/UnlinkApple", 0},
        {"/Client/UnlinkFacebookAccount", 0},
    };
    // The number beside each path is how many unlinks succeed before the refusal. A new player has
    // one Android device and nothing else, so that path is called twice, once with success and
    // once refused, and the other three are refused on the first call.
    for (const auto& [path, linked] : chain) {
        for (int time = 0; time < linked; ++time) Ok(path, nlohmann::json::object(), player.ticket);
        SCOPED_TRACE(path);
        EXPECT_TRUE(IsError(Post(path, nlohmann::json::object(), player.ticket),
                            ErrorCode::AccountNotLinked));
    }
    // A device named explicitly must be one of this account's.
    const Player other = NewPlayer();
    // The caller has no Android device left by now, and naming somebody else's must not reach into
    // that account; the login below proves the link is still there.
    EXPECT_TRUE(IsError(
        Post("/Client/UnlinkAndroidDeviceID", {{"AndroidDeviceId", other.deviceId}}, player.ticket),
        ErrorCode::AccountNotLinked));
    EXPECT_EQ(LogInDevice(other.deviceId).playerId, other.playerId);
}

TEST_P(CloudConformance, AnUnlinkedDeviceLogsInNoMore) {
    const Player player = NewPlayer();
    const std::string tablet = UniqueId("ios");
    Ok("/Client/LinkIOSDeviceID", {{"DeviceId", tablet}}, player.ticket);
    Ok("/Client/UnlinkIOSDeviceID", {{"DeviceId", tablet}}, player.ticket);
    // The body names no device, yet the account's Android device is unlinked. With the tablet
    // already gone, no device leads to this account any more.
    Ok("/Client/UnlinkAndroidDeviceID", nlohmann::json::object(), player.ticket);
    // The request leaves out CreateAccount, so an unknown device is answered with AccountNotFound
    // instead of a new account.
    EXPECT_TRUE(
        IsError(Post("/Client/LoginWithAndroidDeviceID", {{"AndroidDeviceId", player.deviceId}}),
                ErrorCode::AccountNotFound));
    // The session that did it goes on.
    Ok("/Client/GetUserData", nlohmann::json::object(), player.ticket);
}

TEST_P(CloudConformance, ADeviceMovedToAnotherAccountLetsItGiveUpTheOldOne) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const Player old = NewPlayer();
    const std::string subject = UniqueId("fb");
    // The new account comes from a Facebook login and so starts without a device, which leaves
    // room for the one that moves.
    const nlohmann::json facebookLogin =
        Ok("/Client/LoginWithFacebook",
           {{"AccessToken", Token(Provider::Facebook, subject)}, {"CreateAccount", true}});
    const std::string target = facebookLogin["PlayFabId"];
    const std::string ticket = facebookLogin["SessionTicket"];
    const Player bystander = NewPlayer();
    // The same request is sent four times, and only the caller and the moment differ: before the
    // move, by a bystander, by the new owner, and by the new owner again.
    const nlohmann::json deactivate = {{"FunctionName", "DeactivateAbandonedAccount"},
                                       {"FunctionParameter", {{"playerID", old.playerId}}}};

    // Before anything moved, the old account is not the new one's to give up.
    EXPECT_TRUE(IsError(Post("/CloudScript/ExecuteFunction", deactivate, ticket),
                        ErrorCode::NotAuthorized));

    // The game's move: unlink the device there, link it here.
    Ok("/Client/UnlinkAndroidDeviceID", nlohmann::json::object(), old.ticket);
    // The order matters: while the old account still holds the device, this link would be refused
    // as already claimed.
    Ok("/Client/LinkAndroidDeviceID", {{"AndroidDeviceId", old.deviceId}}, ticket);
    EXPECT_EQ(LogInDevice(old.deviceId).playerId, target);

    // A valid ticket is not enough; the bystander never received the old account's device.
    EXPECT_TRUE(IsError(Post("/CloudScript/ExecuteFunction", deactivate, bystander.ticket),
                        ErrorCode::NotAuthorized));
    const nlohmann::json done = Ok("/CloudScript/ExecuteFunction", deactivate, ticket);
    EXPECT_EQ(done["FunctionName"], "DeactivateAbandonedAccount");
    EXPECT_EQ(done["FunctionResult"]["playerID"], old.playerId);
    // Deactivation also ends sessions that were open, so the old ticket stops working at once.
    EXPECT_TRUE(IsError(Post("/Client/GetUserData", nlohmann::json::object(), old.ticket),
                        ErrorCode::NotAuthenticated));
    // The right is used up by the first success, and a repeat is refused like a stranger's call.
    EXPECT_TRUE(IsError(Post("/CloudScript/ExecuteFunction", deactivate, ticket),
                        ErrorCode::NotAuthorized));
    // The operator's record of the old account must show both steps. The quotes are part of the
    // search, so the words must stand as whole quoted values.
    const OperatorConsole::Result events = Operate({"events", old.playerId});
    EXPECT_TRUE(events.ok);
    EXPECT_NE(events.text.find("\"move\""), std::string::npos) << events.text;
    EXPECT_NE(events.text.find("\"deactivate\""), std::string::npos) << events.text;
}

}  // namespace
}  // namespace paigow::cloud::test
