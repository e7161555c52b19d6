/*
 * Checks how the cloud server's address and certificate file reach the launch options, first from
 * the command line and then from the environment, which fills only what is still unset. Both
 * routes report a problem as a non-empty error text.
 */
#include <gtest/gtest.h>

#include "frontend/LaunchOptions.h"

namespace paigow::frontend {
namespace {

TEST(CloudLaunchOptionsTest, NamesAServerOnTheCommandLineOrInTheEnvironment) {
    // Covers both spellings: the value as the next argument, and the value after an equals sign.
    const auto parsed =
        CommandLine::Parse({"--cloud", "https://cloud.example.com:8443", "--cloud-ca=ca.pem"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.cloudUrl, "https://cloud.example.com:8443");
    EXPECT_EQ(parsed.options.cloudCa, std::filesystem::path("ca.pem"));

    // The command line wins over the environment.
    LaunchOptions given = parsed.options;
    EXPECT_EQ(CommandLine::ApplyEnvironment(given, "http://127.0.0.1:1", "other.pem"), "");
    EXPECT_EQ(given.cloudUrl, "https://cloud.example.com:8443");
    EXPECT_EQ(given.cloudCa, std::filesystem::path("ca.pem"));

    LaunchOptions plain;
    EXPECT_EQ(CommandLine::ApplyEnvironment(plain, "http://127.0.0.1:8080", ""), "");
    EXPECT_EQ(plain.cloudUrl, "http://127.0.0.1:8080");
    // An empty value from the environment counts as not given, while an empty --cloud-ca= on the
    // command line is an error.
    EXPECT_FALSE(plain.cloudCa);

    LaunchOptions unset;
    EXPECT_EQ(CommandLine::ApplyEnvironment(unset, "", std::nullopt), "");
    EXPECT_FALSE(unset.cloudUrl) << "no server: the service in the data folder";
    // A refused address gives an error and leaves the option unset.
    EXPECT_NE(CommandLine::ApplyEnvironment(unset, "ftp://cloud.example.com", std::nullopt), "");
    EXPECT_FALSE(unset.cloudUrl);
}

TEST(CloudLaunchOptionsTest, RefusesWhatIsNoWebAddress) {
    for (const char* url :
         {"cloud.example.com", "file:///etc/passwd", "https://", "ftp://x", "http://a b", ""}) {
        EXPECT_NE(CommandLine::Parse({"--cloud", url}).error, "") << url;
    }
    EXPECT_NE(CommandLine::Parse({"--cloud-ca="}).error, "");
    EXPECT_NE(CommandLine::Usage().find("--cloud URL"), std::string::npos);
}

}  // namespace
}  // namespace paigow::frontend
