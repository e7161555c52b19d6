/*
 * Checks that `paigow-cloud serve` refuses to start when its TLS options cannot work. Each case
 * gives a function that builds the options, the exit status and some words of the message. The one
 * test body runs the program with them and then makes sure that no database file was made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cloud/HttpTestProcess.h"
#include "cloud/HttpsCertificates.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {
namespace {

using ::testing::HasSubstr;
using Files = HttpsCertificates;

// The options come from a function because the case list is built before any test runs: the
// certificates are then made only when a case needs them. `listen` stands last with a default, so
// that only the cases about the address have to give it.
struct StartCase {
    std::string name;
    // The TLS options, given the certificates and a folder with nothing in it.
    std::function<std::vector<std::string>(const Files&, const std::filesystem::path& empty)>
        options;
    // The cases expect 2 for options that do not fit together, and 1 for options that do but name
    // files that cannot be used.
    int status;
    std::string says;
    std::string listen = "127.0.0.1:0";
};

// GoogleTest finds this by its name and prints a case by its own name; it could otherwise show
// little more than the raw bytes of the struct.
void PrintTo(const StartCase& start, std::ostream* out) {
    *out << start.name;
}

std::vector<std::string> Tls(const std::filesystem::path& certificate,
                             const std::filesystem::path& key) {
    return {"--tls-cert", certificate.string(), "--tls-key", key.string()};
}

class CloudServeTls : public ::testing::TestWithParam<StartCase> {};

// Refused before the database is opened, and before anything listens.
TEST_P(CloudServeTls, RefusesToStartWithoutAUsableCertificateAndKey) {
    // One folder has two uses: the database would be made in it, and the cases take paths from it
    // that are sure to be missing. That holds because nothing is written there.
    const testsupport::ScratchDirectory scratch;
    const std::filesystem::path database = scratch / "never-made.db";
    std::vector<std::string> args{"serve", "--listen", GetParam().listen, "--database",
                                  "sqlite:" + database.string()};
    // When the function returns no options, the command line asks for plain HTTP.
    const std::vector<std::string> tls = GetParam().options(Files::Shared(), scratch.Path());
    args.insert(args.end(), tls.begin(), tls.end());
    const HttpTestProcess::Outcome run = HttpTestProcess::Run(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_THAT(run.err, HasSubstr(GetParam().says));
    // The refusal goes to standard error alone.
    EXPECT_EQ(run.out, "");
    // The path was named on the command line, so a file here would mean that the database was
    // opened before the TLS options were checked.
    EXPECT_FALSE(std::filesystem::exists(database));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CloudServeTls,
    ::testing::Values(
        StartCase{"MissingKey",
                  [](const Files& files, const std::filesystem::path& empty) {
                      // The certificate is a good one, so the message can only be about the key.
                      return Tls(files.ServerCertificate(), empty / "missing.key");
                  },
                  1, "missing.key: No such file or directory"},
        StartCase{"MissingCertificate",
                  [](const Files& files, const std::filesystem::path& empty) {
                      // The other way round: a good key and no certificate.
                      return Tls(empty / "missing.crt", files.ServerKey());
                  },
                  1, "missing.crt: No such file or directory"},
        StartCase{"KeyThatIsACertificate",
                  [](const Files& files, const std::filesystem::path&) {
                      // The file exists and is PEM, but holds a certificate, so finding a file
                      // there is not enough.
                      return Tls(files.ServerCertificate(), files.Ca());
                  },
                  1, "holds no unencrypted PEM private key"},
        StartCase{"FilesSwapped",
                  [](const Files& files, const std::filesystem::path&) {
                      // Both files are wrong here, and the expected words are those about the
                      // certificate.
                      return Tls(files.ServerKey(), files.ServerCertificate());
                  },
                  1, "holds no PEM certificate chain"},
        StartCase{"KeyOfAnotherCertificate",
                  [](const Files& files, const std::filesystem::path&) {
                      // Each file is good by itself; they fail only as a pair, because the
                      // self-signed certificate was made with a key of its own.
                      return Tls(files.ServerCertificate(), files.SelfSignedKey());
                  },
                  1, "not the key of"},
        // Refused, never prompted for: no one is at the server's terminal.
        StartCase{"KeyWithAPassphrase",
                  [](const Files& files, const std::filesystem::path&) {
                      // This is the right key for the certificate, so only its passphrase can be
                      // the reason. The message is the same as for a file that holds no key at
                      // all.
                      return Tls(files.ServerCertificate(), files.EncryptedServerKey());
                  },
                  1, "holds no unencrypted PEM private key"},
        StartCase{
            "CertificateWithoutKey",
            [](const Files& files, const std::filesystem::path&) {
                // Half of the pair is refused as a usage error, although the file named is good.
                return std::vector<std::string>{"--tls-cert", files.ServerCertificate().string()};
            },
            2, "--tls-cert and --tls-key go together"},
        StartCase{"KeyWithoutCertificate",
                  [](const Files& files, const std::filesystem::path&) {
                      return std::vector<std::string>{"--tls-key", files.ServerKey().string()};
                  },
                  2, "--tls-cert and --tls-key go together"},
        StartCase{
            "PlainHttpOnEveryAddress",
            [](const Files&, const std::filesystem::path&) { return std::vector<std::string>{}; },
            2, "needs --tls-cert and --tls-key", "0.0.0.0:0"},
        // With TLS the address passes: the key is what stops this one.
        StartCase{"TlsOnEveryAddress",
                  [](const Files& files, const std::filesystem::path& empty) {
                      // Status 1 instead of the 2 of the case before shows that the address was
                      // accepted and the files were looked at.
                      return Tls(files.ServerCertificate(), empty / "missing.key");
                  },
                  1, "missing.key", "0.0.0.0:0"}),
    [](const ::testing::TestParamInfo<StartCase>& start) { return start.param.name; });

}  // namespace
}  // namespace paigow::cloud::test
