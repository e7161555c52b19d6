#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// Certificates for TLS tests, made with the openssl command in a temporary
// folder: a test CA and a server certificate for 127.0.0.1 it signed, and
// what a server must not be trusted or started with.
class HttpsCertificates {
public:
    // One set for the whole test program: making keys is the slow part.
    static const HttpsCertificates& Shared();

    // The CA the server's certificate chains to.
    std::filesystem::path Ca() const { return directory_ / "ca.crt"; }
    // Another CA, which signed nothing the server holds.
    std::filesystem::path OtherCa() const { return directory_ / "other-ca.crt"; }
    std::filesystem::path ServerCertificate() const { return directory_ / "server.crt"; }
    std::filesystem::path ServerKey() const { return directory_ / "server.key"; }
    // A certificate for 127.0.0.1 that signs itself, and its key.
    std::filesystem::path SelfSigned() const { return directory_ / "self-signed.crt"; }
    std::filesystem::path SelfSignedKey() const { return directory_ / "self-signed.key"; }
    // The server's key, protected by a passphrase.
    std::filesystem::path EncryptedServerKey() const { return directory_ / "encrypted.key"; }
    // The serve options of a server with the CA-signed certificate.
    std::vector<std::string> ServeOptions() const;

private:
    HttpsCertificates();
    // Runs `openssl args...` in the folder; throws when it fails.
    void OpenSsl(const std::vector<std::string>& args) const;

    testsupport::ScratchDirectory directory_;
};

}  // namespace paigow::cloud::test
