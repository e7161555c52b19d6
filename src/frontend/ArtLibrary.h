#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontend/PictureMaker.h"

struct SDL_Surface;

namespace paigow::engine {
class Log;
}

namespace paigow::frontend {

class FontSet;

// A picture of the art, as painted: ARGB8888, at the art's own size. Nine-slice
// pictures keep slicePixels of each edge unstretched, drawn sliceUnits canvas
// units wide. The id names this picture for as long as the program runs.
// Solid: all but its rim is opaque (a card), so whatever it is drawn over
// in its own place does not show. Plain: every pixel is the one colour
// (0xRRGGBBAA), so it is drawn as a filled rectangle of any size.
struct Picture {
    std::uint64_t id = 0;
    std::string key;
    SDL_Surface* surface = nullptr;
    int slicePixels = 0;
    float sliceUnits = 0;
    bool solid = false;
    bool plain = false;
    std::uint32_t colour = 0;
};

// Every picture the screens name, painted by code. The table's pictures are
// painted on a few worker threads at start-up, which the main thread collects
// between frames; a picture asked for before the worker has it, or one the
// table does not list, is painted on the spot. Any name the art does not
// know is drawn as a plain panel (and logged once), so a new screen never
// breaks. The felt is painted for the window's size, again on a resize.
class ArtLibrary {
public:
    static constexpr unsigned MaxWorkers = 4;

    ArtLibrary(FontSet& fonts, engine::Log& log);
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // Asks the worker for the table's pictures of a theme and its felt for a
    // window of that size.
    void PaintTableInBackground(int theme, int width, int height);
    // Takes over what the worker has finished. True once everything asked of it is here.
    bool CollectPainted();
    void WaitUntilPainted();

    // Never null.
    const Picture& Get(std::string_view name);
    // The felt of backdrop ("felt_green", "felt_blue") for a window of that
    // size. A new size is painted in the background; until it is there, the
    // last felt painted (null before the first). Null for another name.
    const Picture* Felt(std::string_view backdrop, int width, int height);
    // The picture behind a name, as a surface the caller frees; null for an unknown name.
    SDL_Surface* Paint(std::string_view name, bool& nineSlice) const;
    // The chip icon for texts, kept as a surface to compose texts with.
    SDL_Surface* ChipIconSurface();

    static int ThemeOf(std::string_view backdrop);

private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
    struct Job {
        std::string key;
        // A felt: its theme and the window's size.
        int theme = -1;
        int width = 0;
        int height = 0;
    };
    struct Painted {
        Job job;
        Surface surface;
        bool nineSlice = false;
    };
    struct Kept {
        Surface surface;
        Picture picture;
    };

    struct Worker {
        std::unique_ptr<FontSet> fonts;
        std::unique_ptr<PictureMaker> maker;
        std::thread thread;
    };

    void Ask(Job job);
    void Work(const PictureMaker& painter);
    Picture& Keep(const std::string& key, Surface surface, bool nineSlice);
    static std::string FeltKey(int theme, int width, int height);

    engine::Log& log;
    PictureMaker maker;
    std::map<std::string, Kept, std::less<>> pictures;
    std::set<std::string, std::less<>> unknownNames;
    Surface chipIcon;
    std::uint64_t nextId = 1;
    const Picture* felt = nullptr;
    std::string feltAskedFor;

    // The queue and results between the threads; each worker has fonts and a painter of its own.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    std::vector<Painted> finished;
    std::size_t outstanding = 0;
    bool stopping = false;
    std::vector<Worker> workers;
};

}  // namespace paigow::frontend
