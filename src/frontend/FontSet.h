#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace paigow::engine {
class Log;
}

namespace paigow::frontend {

// The game's typefaces (DejaVu Sans, its bold, and the monospace for digits),
// found through fontconfig, opened once per pixel size and kept.
class FontSet {
public:
    enum class Style { Regular, Bold, Mono };

    explicit FontSet(engine::Log& log);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Null only when no font file could be opened at all (logged once).
    TTF_Font* Get(Style style, int pixelSize);

    // A set for another thread: the same files, fonts of its own. FreeType
    // shares one library among all fonts, so opening and closing them is
    // serialised across this set and its siblings; drawing with different
    // fonts at once is safe. Make and destroy it on this set's thread.
    std::unique_ptr<FontSet> ForAnotherThread() const;

    // Asks fontconfig (fc-match) for the file of a pattern such as "DejaVu Sans:bold";
    // the fallback when fontconfig is missing or finds nothing that exists.
    static std::filesystem::path Locate(const std::string& pattern,
                                        const std::filesystem::path& fallback);

private:
    struct FontCloser {
        std::mutex* lock = nullptr;
        void operator()(TTF_Font* font) const;
    };

    FontSet(engine::Log& log, std::map<Style, std::filesystem::path> files,
            std::shared_ptr<std::mutex> openLock);
    void StartTtf();

    engine::Log& log;
    std::map<Style, std::filesystem::path> files;
    std::shared_ptr<std::mutex> openLock = std::make_shared<std::mutex>();
    std::map<std::pair<Style, int>, std::unique_ptr<TTF_Font, FontCloser>> open;
    bool ttfStarted = false;
    bool reportedFailure = false;
};

}  // namespace paigow::frontend
