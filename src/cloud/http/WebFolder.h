#pragma once

#include <boost/beast/http/file_body.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// The folder of the game's web build that `paigow-cloud serve --web` hands
// out, so that a browser loads the game from the server it plays against.
// A request's path picks a file only inside the folder: whatever a client
// sends, no other file of the machine is opened. Safe from any thread.
class WebFolder {
public:
    struct File {
        // Open and positioned at its start; its size is the answer's length.
        boost::beast::http::file_body::value_type body;
        std::string_view contentType;
    };

    // The folder, by its real path (every symbolic link of it followed);
    // null, with the reason, when it is not a readable folder.
    static std::unique_ptr<WebFolder> Open(const std::filesystem::path& folder, std::string& error);

    // The regular file a request path names ("/" is the folder's
    // index.html), opened for reading; none for a path that is malformed,
    // climbs out with "..", names a folder or anything but a regular file,
    // or leads, through a symbolic link, out of the folder.
    std::optional<File> Find(std::string_view path) const;

    // The Content-Type of a file, from its name's extension.
    static std::string_view ContentTypeOf(const std::filesystem::path& file);

private:
    explicit WebFolder(std::filesystem::path root) : root_(std::move(root)) {}
    // The path with every %XX decoded once; none for a malformed escape.
    static std::optional<std::string> Decoded(std::string_view path);
    // Where the decoded path leads inside the folder, by name only.
    std::optional<std::filesystem::path> Named(std::string_view decoded) const;
    bool Holds(const std::filesystem::path& real) const;

    const std::filesystem::path root_;
};

}  // namespace paigow::cloud
