#include "cloud/http/WebFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace paigow::cloud {

namespace {

struct WebContentType {
    std::string_view extension;
    std::string_view type;
};

// What a browser needs to run the web build: a module script must be
// JavaScript, and WebAssembly compiles while it streams in only when it
// arrives as application/wasm.
constexpr std::array WebContentTypes{
    WebContentType{".html", "text/html; charset=utf-8"},
    WebContentType{".js", "text/javascript"},
    WebContentType{".mjs", "text/javascript"},
    WebContentType{".wasm", "application/wasm"},
    WebContentType{".data", "application/octet-stream"},
    WebContentType{".png", "image/png"},
    WebContentType{".json", "application/json"},
    WebContentType{".css", "text/css"},
    WebContentType{".ico", "image/x-icon"},
};
constexpr std::string_view UnknownWebContentType = "application/octet-stream";

int WebHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool SameExtension(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::unique_ptr<WebFolder> WebFolder::Open(const std::filesystem::path& folder,
                                           std::string& error) {
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(folder, ec);
    if (!ec && !std::filesystem::is_directory(real, ec)) {
        error = folder.string() + " is not a folder";
        return nullptr;
    }
    if (ec) {
        error = "cannot open the folder " + folder.string() + ": " + ec.message();
        return nullptr;
    }
    return std::unique_ptr<WebFolder>(new WebFolder(std::move(real)));
}

std::string_view WebFolder::ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    for (const WebContentType& known : WebContentTypes)
        if (SameExtension(extension, known.extension)) return known.type;
    return UnknownWebContentType;
}

std::optional<std::string> WebFolder::Decoded(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded.push_back(path[i]);
            continue;
        }
        if (i + 2 >= path.size()) return std::nullopt;
        const int high = WebHexDigit(path[i + 1]);
        const int low = WebHexDigit(path[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return decoded;
}

std::optional<std::filesystem::path> WebFolder::Named(std::string_view decoded) const {
    // A backslash is a separator on other systems and a NUL ends a name
    // early: either would make the file opened differ from the one checked.
    if (!decoded.starts_with('/') || decoded.find('\0') != std::string_view::npos ||
        decoded.find('\\') != std::string_view::npos)
        return std::nullopt;
    if (decoded == "/") return root_ / "index.html";
    // A folder is never listed, and a file is never named as one.
    if (decoded.ends_with('/')) return std::nullopt;
    std::filesystem::path named = root_;
    std::size_t start = 1;
    while (start <= decoded.size()) {
        const std::size_t end = std::min(decoded.find('/', start), decoded.size());
        const std::string_view segment = decoded.substr(start, end - start);
        if (segment == "..") return std::nullopt;
        // Each segment is appended alone, so an empty one ("//etc") can never
        // make the rest an absolute path that replaces the folder.
        if (!segment.empty() && segment != ".") named /= std::string(segment);
        start = end + 1;
    }
    return named;
}

bool WebFolder::Holds(const std::filesystem::path& real) const {
    const auto [inRoot, inReal] =
        std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    return inRoot == root_.end() && inReal != real.end();
}

std::optional<WebFolder::File> WebFolder::Find(std::string_view path) const {
    const std::optional<std::string> decoded = Decoded(path);
    if (!decoded) return std::nullopt;
    const std::optional<std::filesystem::path> named = Named(*decoded);
    if (!named) return std::nullopt;
    std::error_code ec;
    // Every symbolic link followed: what is opened is what was checked.
    const std::filesystem::path real = std::filesystem::canonical(*named, ec);
    if (ec || !Holds(real)) return std::nullopt;
    // No link may have appeared at the last step since; a FIFO or a device
    // must not stall the thread that opens it.
    const int descriptor =
        ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    boost::beast::file opened;
    opened.native_handle(descriptor);
    File file;
    boost::beast::error_code sized;
    file.body.reset(std::move(opened), sized);
    if (sized) return std::nullopt;
    file.contentType = ContentTypeOf(real);
    return file;
}

}  // namespace paigow::cloud
