#include "cloud/http/TlsContext.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace paigow::cloud {

namespace {

namespace ssl = boost::asio::ssl;

// Far above any real chain or key; a larger file is a mistake, not a chain.
constexpr std::size_t MaxPemBytes = 1024 * 1024;

// The file's bytes, or none with the reason: OpenSSL's own reading would
// report a missing file as a "system lib" error.
std::optional<std::string> ReadPem(const std::filesystem::path& file, std::string& error) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0 && text.size() <= MaxPemBytes)
        text.append(chunk, got);
    const bool failed = std::ferror(in) != 0;
    const int reason = errno;
    std::fclose(in);
    if (failed) {
        error = "cannot read " + file.string() + ": " + std::strerror(reason);
        return std::nullopt;
    }
    if (text.size() > MaxPemBytes) {
        error = file.string() + " is too large for a PEM file";
        return std::nullopt;
    }
    return text;
}

}  // namespace

TlsContext::TlsContext() : context_(ssl::context::tls_server) {}

std::unique_ptr<TlsContext> TlsContext::Load(const std::filesystem::path& certificateFile,
                                             const std::filesystem::path& keyFile,
                                             std::string& error) {
    std::optional<std::string> chain = ReadPem(certificateFile, error);
    if (!chain) return nullptr;
    std::optional<std::string> key = ReadPem(keyFile, error);
    if (!key) return nullptr;

    std::unique_ptr<TlsContext> tls(new TlsContext());
    SSL_CTX* native = tls->context_.native_handle();
    // TLS 1.0 and 1.1 are broken; renegotiation lets one client make the
    // server repeat its most costly step at will.
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    SSL_CTX_set_options(
        native, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    // A key protected by a passphrase is refused, never prompted for: the
    // server runs with no one at its terminal.
    tls->context_.set_password_callback(
        [](std::size_t, ssl::context::password_purpose) { return std::string(); });

    boost::system::error_code ec;
    tls->context_.use_certificate_chain(boost::asio::buffer(*chain), ec);
    if (ec) {
        error = certificateFile.string() + " holds no PEM certificate chain (" + ec.message() + ")";
        return nullptr;
    }
    tls->context_.use_private_key(boost::asio::buffer(*key), ssl::context::pem, ec);
    if (ec) {
        error = keyFile.string() + " holds no unencrypted PEM private key, or not the key of " +
                certificateFile.string() + " (" + ec.message() + ")";
        return nullptr;
    }
    // A key of another kind than the certificate's is taken above without a
    // word; only this check ties the two together.
    if (SSL_CTX_check_private_key(native) != 1) {
        error = "the key in " + keyFile.string() + " is not the key of the certificate in " +
                certificateFile.string();
        return nullptr;
    }
    return tls;
}

}  // namespace paigow::cloud
