#pragma once

#include <filesystem>
#include <map>
#include <memory>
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

    // Asks fontconfig (fc-match) for the file of a pattern such as "DejaVu Sans:bold";
    // the fallback when fontconfig is missing or finds nothing that exists.
    static std::filesystem::path Locate(const std::string& pattern,
                                        const std::filesystem::path& fallback);

private:
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };

    engine::Log& log;
    std::map<Style, std::filesystem::path> files;
    std::map<std::pair<Style, int>, std::unique_ptr<TTF_Font, FontCloser>> open;
    bool ttfStarted = false;
    bool reportedFailure = false;
};

}  // namespace paigow::frontend
