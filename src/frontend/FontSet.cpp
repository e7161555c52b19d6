/*
 * Finds a font file for each style, opens fonts through SDL_ttf when they are first asked for, and
 * keeps them by style and pixel size. The public constructor looks the files up; ForAnotherThread
 * copies the paths and shares the mutex, so a sibling has a cache of its own. The mutex covers
 * opening and closing only. The cache has no lock, so two threads must not call Get on the same
 * set at once.
 */
#include "frontend/FontSet.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/Log.h"

namespace paigow::frontend {

namespace {
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// The pattern is ours, never the player's, so it can go to the shell as it is.
std::string RunFcMatch(const std::string& pattern) {
    const std::string command = "fc-match -f '%{file}' '" + pattern + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    std::array<char, 512> buffer{};
    // A path longer than the buffer is gathered over several rounds.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        output += buffer.data();
    pclose(pipe);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}
}  // namespace

void FontSet::FontCloser::operator()(TTF_Font* font) const {
    if (font == nullptr) return;
    // The pointer leads to the mutex held by the set's openLock, so the fonts must be closed
    // before the set lets go of it.
    const std::lock_guard guard(*lock);
    TTF_CloseFont(font);
}

std::filesystem::path FontSet::Locate(const std::string& pattern,
                                      const std::filesystem::path& fallback) {
    const std::filesystem::path found = RunFcMatch(pattern);
    std::error_code error;
    // Empty output covers both a missing fc-match and no match. The error argument keeps a path
    // that cannot be examined from throwing.
    if (!found.empty() && std::filesystem::is_regular_file(found, error)) return found;
    return fallback;
}

void FontSet::StartTtf() {
    // SDL_ttf counts its users, so every font set starts and ends it once.
    ttfStarted = TTF_Init() == 0;
    if (!ttfStarted) log.Error(std::string("Fonts: ") + TTF_GetError());
}

FontSet::FontSet(engine::Log& gameLog, std::map<Style, std::filesystem::path> fontFiles,
                 std::shared_ptr<std::mutex> sharedLock)
    : log(gameLog), files(std::move(fontFiles)), openLock(std::move(sharedLock)) {
    StartTtf();
}

std::unique_ptr<FontSet> FontSet::ForAnotherThread() const {
    return std::unique_ptr<FontSet>(new FontSet(log, files, openLock));
}

FontSet::FontSet(engine::Log& gameLog) : log(gameLog) {
    StartTtf();
    const std::string folder = kDejaVuFolder;
    files[Style::Regular] = Locate("DejaVu Sans", folder + "DejaVuSans.ttf");
    files[Style::Bold] = Locate("DejaVu Sans:bold", folder + "DejaVuSans-Bold.ttf");
    files[Style::Mono] = Locate("DejaVu Sans Mono", folder + "DejaVuSansMono.ttf");
}

FontSet::~FontSet() {
    // Fonts must be closed while SDL_ttf is still running; left to the member's own destructor,
    // they would be closed after TTF_Quit.
    open.clear();
    if (ttfStarted) TTF_Quit();
}

TTF_Font* FontSet::Get(Style style, int pixelSize) {
    // Clamped before the key is made, so sizes 600 and 512 share one font.
    pixelSize = std::clamp(pixelSize, 4, 512);
    const auto key = std::make_pair(style, pixelSize);
    if (auto found = open.find(key); found != open.end()) return found->second.get();
    TTF_Font* font = nullptr;
    if (ttfStarted) {
        // The guard ends with this block, before the fallback calls Get again; locking the same
        // std::mutex twice on one thread would hang.
        const std::lock_guard guard(*openLock);
        font = TTF_OpenFont(files[style].c_str(), pixelSize);
    }
    // The substitute is kept under Regular, not under the style asked for. Regular itself has no
    // fallback, which ends the recursion.
    if (font == nullptr && style != Style::Regular) {
        // A missing bold or monospace face still leaves the regular one.
        return Get(Style::Regular, pixelSize);
    }
    if (font == nullptr) {
        if (!reportedFailure) log.Error("Fonts: cannot open " + files[style].string());
        reportedFailure = true;
        return nullptr;
    }
    return open.emplace(key, std::unique_ptr<TTF_Font, FontCloser>(font, {openLock.get()}))
        .first->second.get();
}

}  // namespace paigow::frontend
