/*
 * Makes the keys and certificates of the TLS tests by running the `openssl` command in a scratch
 * directory. The constructor writes a configuration and then runs the steps in an order that
 * matters, since later ones read files that earlier ones wrote. Each command runs inside the
 * directory, so its file names are relative. The output gathers in one log, which becomes part of
 * the exception when a command fails.
 */
#include "cloud/HttpsCertificates.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

// POSIX leaves it to the program to declare this. It is handed on so that the child gets this
// process's environment.
extern char** environ;

namespace paigow::cloud::test {

namespace {

// Our own configuration, so that the machine's openssl.cnf adds nothing.
constexpr const char* Configuration =
    "[req]\n"
    "distinguished_name = name\n"
    "prompt = no\n"
    "[name]\n"
    "[ca]\n"
    "basicConstraints = critical,CA:TRUE\n"
    "keyUsage = critical,keyCertSign,cRLSign\n"
    "subjectKeyIdentifier = hash\n"
    "[server]\n"
    "basicConstraints = CA:FALSE\n"
    "keyUsage = critical,digitalSignature\n"
    "extendedKeyUsage = serverAuth\n"
    "subjectAltName = IP:127.0.0.1\n";

// A certificate request with a new key (P-256: made in a millisecond, where
// an RSA key takes far longer); self-signed with -x509.
std::vector<std::string> Request(const std::string& name, const std::string& subject,
                                 std::vector<std::string> more) {
    // `-nodes` leaves the new key without a passphrase. What comes out besides the key, a request
    // or a finished certificate, depends on `more`.
    std::vector<std::string> args{"req",
                                  "-config",
                                  "openssl.cnf",
                                  "-newkey",
                                  "ec",
                                  "-pkeyopt",
                                  "ec_paramgen_curve:P-256",
                                  "-nodes",
                                  "-subj",
                                  subject,
                                  "-keyout",
                                  name + ".key"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> SelfSignedRequest(const std::string& name, const std::string& subject,
                                           const std::string& extensions) {
    // `extensions` names a section of Configuration: "ca" for one that may sign others, "server"
    // for one that may not.
    return Request(name, subject,
                   {"-x509", "-days", "2", "-extensions", extensions, "-out", name + ".crt"});
}

}  // namespace

const HttpsCertificates& HttpsCertificates::Shared() {
    // Built on the first call, and only once even if several threads call together. If the
    // constructor throws, the next call tries again.
    static const HttpsCertificates certificates;
    return certificates;
}

HttpsCertificates::HttpsCertificates() {
    testsupport::WriteBytes(directory_ / "openssl.cnf", Configuration);
    OpenSsl(SelfSignedRequest("ca", "/CN=Pai Gow Test CA", "ca"));
    OpenSsl(SelfSignedRequest("other-ca", "/CN=Another Test CA", "ca"));
    OpenSsl(SelfSignedRequest("self-signed", "/CN=127.0.0.1", "server"));
    // The request is written first and then signed with ca.key. The extensions are named again
    // when signing, because `x509 -req` does not by itself take them from a request; without them
    // the certificate would lack the address 127.0.0.1.
    OpenSsl(Request("server", "/CN=127.0.0.1", {"-out", "server.csr"}));
    OpenSsl({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
             "-CAcreateserial", "-days", "2", "-extfile", "openssl.cnf", "-extensions", "server",
             "-out", "server.crt"});
    // The same key as server.key, so it does belong to server.crt and only the passphrase stands
    // in the way.
    OpenSsl({"pkey", "-in", "server.key", "-aes256", "-passout", "pass:secret", "-out",
             "encrypted.key"});
}

std::vector<std::string> HttpsCertificates::ServeOptions() const {
    return {"--tls-cert", ServerCertificate().string(), "--tls-key", ServerKey().string()};
}

void HttpsCertificates::OpenSsl(const std::vector<std::string>& args) const {
    const std::filesystem::path log = directory_ / "openssl.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The actions run in this order in the child: standard output must be open before standard
    // error is made a copy of it. Appending keeps the output of the earlier commands. The change
    // of directory leaves this process where it was.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, directory_.Path().c_str());
    std::vector<std::string> words{"openssl"};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into `words`, which must not change from here until the spawn. The list
    // ends with a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order counts: there is a child to wait for only if the spawn succeeded, and an exit
    // status only if the child was not ended by a signal. Each of these failures throws.
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        throw std::runtime_error("openssl " + args.front() + " failed:\n" +
                                 testsupport::ReadBytes(log));
}

}  // namespace paigow::cloud::test
