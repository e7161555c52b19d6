/*
 * Checks the hosted Apple sign-in provider of CloudService: its signing key, and what a sign-in
 * leaves in files and logs. The first test opens the service twice on one database, then sends it
 * tokens signed outside it, once through a separate IdentityProvider on the same key file and once
 * by hand with a configured key. The second runs a register and a sign-in through
 * SignInTestClient, gathers the credentials they used, and searches the captured log and the raw
 * database bytes for them.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "cloud/CloudService.h"
#include "cloud/ConformanceSuite.h"
#include "cloud/SignInFixture.h"
#include "cloud/core/ServiceLog.h"
#include "cloud/crypto/Encoding.h"
#include "cloud/identity/IdentityProvider.h"

namespace paigow::cloud::test {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDirectory;

// CreateAccount is true so that a subject the service has not met yet still answers 200; a refusal
// then points to the token and not to a missing account.
CloudResponse AppleLogin(CloudService& service, const std::string& token) {
    CloudRequest request;
    request.path = "/Client/LoginWithApple";
    request.body = nlohmann::json{{"IdentityToken", token}, {"CreateAccount", true}}.dump();
    request.peer = "in-process";
    return service.Handle(request);
}

TEST(HostedIdentityProvider, SignsWithAKeyMadeOnceThatTheServiceTrustsBesideTheConfiguredOne) {
    ASSERT_GE(sodium_init(), 0);
    ScratchDirectory scratch;
    const std::string database = "sqlite:" + (scratch / "cloud.sqlite").string();
    // No key file is set in the settings below, so the service has to place its key beside the
    // database under this name.
    const std::filesystem::path keyFile = scratch / "cloud.sqlite.apple-key";
    const Ed25519::KeyPair configured = *Ed25519::FromSeed(std::string(Ed25519::SeedBytes, 'c'));
    CloudSettings settings;
    settings.apple.hosted = true;
    settings.apple.publicKeyHex = Encoding::Hex(configured.publicKey);

    std::string error;
    // Declared outside the block so that the bytes outlive the first service, which closes before
    // the second opens.
    std::string firstKey;
    {
        const std::unique_ptr<CloudService> first = CloudService::Open(database, settings, error);
        ASSERT_NE(first, nullptr) << error;
        ASSERT_TRUE(std::filesystem::exists(keyFile));
        struct stat status {};
        ASSERT_EQ(::stat(keyFile.c_str(), &status), 0);
        // The mask drops the file type bits of st_mode, leaving owner read and write and nothing
        // for group or others.
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        firstKey = ReadBytes(keyFile);
    }
    // Started again, the service keeps its key: tokens signed before the
    // restart still log in.
    const std::unique_ptr<CloudService> service = CloudService::Open(database, settings, error);
    ASSERT_NE(service, nullptr) << error;
    EXPECT_EQ(ReadBytes(keyFile), firstKey);

    ServiceLog log;
    // This provider shares only the key file with the running service, so its token logs in only
    // if the service verifies with that same key.
    const std::unique_ptr<IdentityProvider> provider =
        IdentityProvider::Open(IdentityKind::Apple, settings.apple, keyFile, log, error);
    ASSERT_NE(provider, nullptr) << error;
    const auto now = std::chrono::floor<std::chrono::milliseconds>(settings.now());
    EXPECT_EQ(AppleLogin(*service, provider->IssueToken("hosted-player", now)).status, 200);

    // The exp claim counts whole seconds, so the millisecond time is rounded down before it is
    // written.
    const auto expiry = std::chrono::floor<std::chrono::seconds>(now + std::chrono::hours(1));
    const std::string payload = nlohmann::json{
        {"iss", settings.apple.issuer},
        {"aud", settings.apple.audience},
        {"sub", "configured-player"},
        {"exp", expiry.time_since_epoch().count()},
        {"jti", "configured-1"}}.dump();
    // A token is the payload and its signature, each in base64url with a dot between. The
    // signature covers the raw JSON text, not its encoded form.
    const std::string configuredToken = Encoding::Base64Url(payload) + "." +
                                        Encoding::Base64Url(Ed25519::Sign(payload, configured));
    EXPECT_EQ(AppleLogin(*service, configuredToken).status, 200);

    // A key file that holds no key stops the service from starting.
    settings.apple.keyFile = scratch / "broken-key";
    // A path set in the settings replaces the one derived from the database, so this run meets the
    // broken file and not the good key made above.
    testsupport::WriteBytes(settings.apple.keyFile, "not a key\n");
    EXPECT_EQ(CloudService::Open(database, settings, error), nullptr);
    // The message has to name the file, so that an operator can tell which one to mend.
    EXPECT_NE(error.find("broken-key"), std::string::npos) << error;
}

TEST(HostedIdentityProvider, KeepsPasswordsHashedAndLogsNoCredential) {
    const std::string password = "a-password-nobody-should-see";
    ::testing::internal::CaptureStderr();
    // Grows by the sign-in code and the token once they exist; each entry must be absent from the
    // log.
    std::vector<std::string> secrets = {password};
    std::string database;
    std::string wal;
    {
        SignInEndpoint endpoint(
            SignInEndpoint::Way::InProcess,
            nlohmann::json{{"apple", {{"hosted", true}}}, {"requestsPerMinute", 1000000}}.dump());
        SignInTestClient registration(endpoint, SignInFixture::Apple().signIn);
        // This code is never exchanged. The token below comes from a second client with a sign-in
        // of its own.
        const std::optional<std::string> code =
            registration.Receive(registration.SubmitForm("register", "carol", password));
        ASSERT_TRUE(code) << registration.Refusal();
        const std::optional<std::string> token =
            SignInTestClient(endpoint, SignInFixture::Apple().signIn)
                .SignIn("signin", "carol", password);
        ASSERT_TRUE(token);
        EXPECT_EQ(endpoint
                      .Call("/Client/LoginWithApple",
                            {{"IdentityToken", *token}, {"CreateAccount", true}})
                      .status,
                  200);
        secrets.push_back(*code);
        secrets.push_back(*token);
        // Both files are read while the endpoint is still open: SQLite removes the -wal file when
        // the last connection closes, and recent rows may be in that file alone.
        database = ReadBytes(endpoint.DatabaseFile());
        wal = ReadBytes(endpoint.DatabaseFile().string() + "-wal");
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Finding the hash prefix proves that the bytes read do hold the stored password, so the
    // search for the plain text below means something.
    EXPECT_NE((database + wal).find("$argon2id$"), std::string::npos);
    for (const std::string& secret : secrets) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
    }
    EXPECT_EQ((database + wal).find(password), std::string::npos);
}

}  // namespace
}  // namespace paigow::cloud::test
