/*
 * Turns an operator's HOST:PORT into an endpoint, and an endpoint back into text. Parse splits the
 * text, hands the halves to ParseHost and ParsePort, and words the error for the half that failed.
 */
#include "cloud/http/ListenAddress.h"

#include <charconv>

namespace paigow::cloud {

namespace {

namespace ip = boost::asio::ip;

std::optional<ip::address> ParseHost(std::string_view host) {
    // Resolving names would make the listening address depend on the
    // machine's resolver; "localhost" is the one name operators expect.
    if (host == "localhost") return ip::address_v4::loopback();
    // The size check also keeps front() and back() off an empty host, as in ":80", which then
    // fails as an IPv4 address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        boost::system::error_code ec;
        const ip::address_v6 v6 = ip::make_address_v6(host.substr(1, host.size() - 2), ec);
        if (ec) return std::nullopt;
        return v6;
    }
    boost::system::error_code ec;
    // An IPv6 address without brackets ends here and is refused.
    const ip::address_v4 v4 = ip::make_address_v4(host, ec);
    if (ec) return std::nullopt;
    return v4;
}

std::optional<unsigned short> ParsePort(std::string_view text) {
    unsigned value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "80x" fails on stop != end;
    // "70000" fits an unsigned and needs the range check.
    if (text.empty() || ec != std::errc() || stop != end || value > 65535) return std::nullopt;
    return static_cast<unsigned short>(value);
}

}  // namespace

std::optional<ip::tcp::endpoint> ListenAddress::Parse(std::string_view text, std::string& error) {
    // The last colon, since an IPv6 host has colons of its own: "[::1]:80" splits into "[::1]" and
    // "80".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        error = "expected HOST:PORT, got '" + std::string(text) + "'";
        return std::nullopt;
    }
    const std::optional<ip::address> host = ParseHost(text.substr(0, colon));
    if (!host) {
        error = "'" + std::string(text.substr(0, colon)) +
                "' is not an address (write a numeric one such as 127.0.0.1 or [::1], or "
                "localhost)";
        return std::nullopt;
    }
    const std::optional<unsigned short> port = ParsePort(text.substr(colon + 1));
    if (!port) {
        error = "'" + std::string(text.substr(colon + 1)) + "' is not a port (0 to 65535)";
        return std::nullopt;
    }
    return ip::tcp::endpoint(*host, *port);
}

std::string ListenAddress::Format(const ip::tcp::endpoint& endpoint) {
    const std::string host = endpoint.address().to_string();
    const std::string port = std::to_string(endpoint.port());
    return endpoint.address().is_v6() ? "[" + host + "]:" + port : host + ":" + port;
}

}  // namespace paigow::cloud
