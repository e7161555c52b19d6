#pragma once

#include <boost/asio/ssl/context.hpp>
#include <filesystem>
#include <memory>
#include <string>

namespace paigow::cloud {

// The server's side of TLS: its certificate chain and private key, read once
// at start from PEM files, and the protocol rules every connection follows
// (TLS 1.2 or newer, no renegotiation). Shared by every connection; it is
// not changed once loaded, so connections may use it from any thread.
class TlsContext {
public:
    // Null, with a reason that names the file, when a file cannot be read,
    // holds no PEM certificate or key, the key is protected by a passphrase,
    // or the key does not belong to the certificate.
    static std::unique_ptr<TlsContext> Load(const std::filesystem::path& certificateFile,
                                            const std::filesystem::path& keyFile,
                                            std::string& error);

    boost::asio::ssl::context& Native() { return context_; }

private:
    TlsContext();

    boost::asio::ssl::context context_;
};

}  // namespace paigow::cloud
