#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cloud/http/HttpServer.h"
#include "cloud/http/ListenAddress.h"

namespace paigow::cloud {
namespace {

struct AddressCase {
    std::string text;
    // The address as the server reports it once bound; empty: refused.
    std::string parsed;
};

class ListenAddressParse : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddressParse, ReadsHostAndPortOrSaysWhy) {
    std::string error;
    const auto endpoint = ListenAddress::Parse(GetParam().text, error);
    if (GetParam().parsed.empty()) {
        EXPECT_FALSE(endpoint);
        EXPECT_FALSE(error.empty());
    } else {
        ASSERT_TRUE(endpoint) << error;
        EXPECT_EQ(ListenAddress::Format(*endpoint), GetParam().parsed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenAddressParse,
    ::testing::Values(AddressCase{"127.0.0.1:0", "127.0.0.1:0"},
                      AddressCase{"127.0.0.1:8080", "127.0.0.1:8080"},
                      AddressCase{"localhost:65535", "127.0.0.1:65535"},
                      AddressCase{"[::1]:443", "[::1]:443"}, AddressCase{"127.0.0.1", ""},
                      AddressCase{"127.0.0.1:", ""}, AddressCase{"127.0.0.1:65536", ""},
                      AddressCase{"127.0.0.1:-1", ""}, AddressCase{"127.0.0.1:80x", ""},
                      AddressCase{"::1:80", ""}, AddressCase{"[::1:80", ""},
                      AddressCase{"example.com:80", ""}, AddressCase{":80", ""}));

struct LoopbackCase {
    std::string text;
    bool allowed;
};

class PlainHttpAddress : public ::testing::TestWithParam<LoopbackCase> {};

TEST_P(PlainHttpAddress, IsAllowedOnLoopbackOnlyAndTlsAnywhere) {
    std::string error;
    const auto endpoint = ListenAddress::Parse(GetParam().text, error);
    ASSERT_TRUE(endpoint) << error;
    EXPECT_EQ(HttpServer::MayListenOn(*endpoint, false, error), GetParam().allowed);
    if (!GetParam().allowed) {
        EXPECT_NE(error.find("loopback"), std::string::npos) << error;
    }
    EXPECT_TRUE(HttpServer::MayListenOn(*endpoint, true, error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainHttpAddress,
    ::testing::Values(LoopbackCase{"127.0.0.1:0", true}, LoopbackCase{"127.8.9.10:0", true},
                      LoopbackCase{"[::1]:0", true}, LoopbackCase{"0.0.0.0:0", false},
                      LoopbackCase{"[::]:0", false}, LoopbackCase{"192.168.1.20:8080", false},
                      LoopbackCase{"10.0.0.1:80", false},
                      LoopbackCase{"[::ffff:10.0.0.1]:80", false}));

}  // namespace
}  // namespace paigow::cloud
