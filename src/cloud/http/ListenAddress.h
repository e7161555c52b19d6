#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// Where the server listens, as an operator writes it: HOST:PORT, with HOST a
// numeric address ("127.0.0.1", "[::1]", "0.0.0.0") or "localhost", and PORT 0 for any
// free port.
class ListenAddress {
public:
    static std::optional<boost::asio::ip::tcp::endpoint> Parse(std::string_view text,
                                                               std::string& error);
    // HOST:PORT of a bound endpoint, with an IPv6 host in brackets.
    static std::string Format(const boost::asio::ip::tcp::endpoint& endpoint);
};

}  // namespace paigow::cloud
