/*
 * Paints pictures on worker threads or on demand and keeps them in one map by key. Ask queues a
 * job, Work paints it with the worker's own painter and puts the result in finished, and
 * CollectPainted moves results into the map through Keep; until then Get and Felt cannot see them.
 * The mutex guards queue, finished, outstanding and stopping, while the map, felt and feltAskedFor
 * are used without it, so Get, Felt and CollectPainted must run on one thread. Get paints a
 * missing picture at once, whereas Felt queues it and returns what it has.
 */
#include "frontend/ArtLibrary.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "frontend/FontSet.h"
#include "frontend/TableArt.h"

namespace paigow::frontend {

void ArtLibrary::SurfaceDeleter::operator()(SDL_Surface* surface) const {
    if (surface != nullptr) SDL_FreeSurface(surface);
}

ArtLibrary::ArtLibrary(FontSet& fonts, engine::Log& gameLog) : log(gameLog), maker(fonts) {
    // Leave a core to the game's own thread.
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when it cannot tell; that and a single core both give one
    // worker. Eight cores give 7, cut to MaxWorkers.
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, MaxWorkers);
    workers.resize(count);
    for (Worker& worker : workers) {
        worker.fonts = fonts.ForAnotherThread();
        worker.maker = std::make_unique<PictureMaker>(*worker.fonts);
    }
    // Threads start once the vector has its final size and the workers have their fonts and
    // painters: each thread keeps a reference to its element, which a later resize could leave
    // dangling.
    for (Worker& worker : workers)
        worker.thread = std::thread([this, &worker] { Work(*worker.maker); });
}

ArtLibrary::~ArtLibrary() {
    {
        // A worker in the middle of a picture finishes it before it sees stopping, so the joins
        // may wait for that. They must end before the members the threads use are destroyed.
        const std::lock_guard guard(mutex);
        stopping = true;
        queue.clear();
    }
    changed.notify_all();
    for (Worker& worker : workers) worker.thread.join();
}

int ArtLibrary::ThemeOf(std::string_view backdrop) {
    if (PictureMaker::Key(backdrop) == "felt_blue") return 1;
    if (PictureMaker::Key(backdrop) == "felt_green") return 0;
    return -1;
}

std::string ArtLibrary::FeltKey(int theme, int width, int height) {
    // Theme 1 at 1280 by 720 gives "felt_1@1280x720". The "@" tells such keys from a name like
    // "felt_blue" when CollectPainted drops old felts.
    return "felt_" + std::to_string(theme) + "@" + std::to_string(width) + "x" +
           std::to_string(height);
}

void ArtLibrary::Ask(Job job) {
    {
        const std::lock_guard guard(mutex);
        queue.push_back(std::move(job));
        // A job counts from here until CollectPainted takes its result, so queued, half-painted
        // and finished ones are all included.
        ++outstanding;
    }
    changed.notify_one();
}

void ArtLibrary::Work(const PictureMaker& painter) {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        Painted painted;
        if (job.theme >= 0) {
            painted.surface.reset(painter.Felt(job.theme, job.width, job.height));
        } else {
            painted.surface.reset(painter.Paint(job.key, painted.nineSlice));
        }
        painted.job = std::move(job);
        const std::lock_guard guard(mutex);
        // A null surface is handed over too; without it outstanding would not come back to zero.
        finished.push_back(std::move(painted));
        // Workers and WaitUntilPainted share this condition, so waking a single thread could reach
        // an idle worker instead of the one waiting for results.
        changed.notify_all();
    }
}

void ArtLibrary::PaintTableInBackground(int theme, int width, int height) {
    // The felt first: it is the largest.
    Felt(theme == 1 ? "felt_blue" : "felt_green", width, height);
    for (std::string& key : PictureMaker::TablePictures(theme)) Ask({std::move(key)});
}

bool ArtLibrary::CollectPainted() {
    std::vector<Painted> taken;
    std::size_t left = 0;
    {
        const std::lock_guard guard(mutex);
        taken.swap(finished);
        outstanding -= taken.size();
        left = outstanding;
    }
    for (Painted& painted : taken) {
        const Job& job = painted.job;
        const std::string key =
            job.theme >= 0 ? FeltKey(job.theme, job.width, job.height) : job.key;
        // Painted on the spot meanwhile: that one is already drawn from.
        if (pictures.contains(key) || !painted.surface) continue;
        if (job.theme >= 0) {
            // Only the felt of the window's size is kept; a resize leaves many behind.
            std::erase_if(pictures, [](const auto& entry) {
                return entry.first.rfind("felt_", 0) == 0 &&
                       entry.first.find('@') != std::string::npos;
            });
            // felt points into the map, and its entry may just have been erased.
            felt = nullptr;
        }
        Picture& kept = Keep(key, std::move(painted.surface), painted.nineSlice);
        if (job.theme >= 0 && key == feltAskedFor) felt = &kept;
    }
    return left == 0;
}

void ArtLibrary::WaitUntilPainted() {
    {
        std::unique_lock lock(mutex);
        // Equal counts mean nothing is still queued or being painted. With no work outstanding
        // both are 0 and the wait ends at once.
        changed.wait(lock, [this] { return finished.size() == outstanding; });
    }
    CollectPainted();
}

namespace {
// Whether nineteen pixels in twenty of an ARGB8888 picture are fully opaque
// (a shape with soft or rounded edges), and whether all are the one colour.
void Survey(SDL_Surface* surface, Picture& picture) {
    std::size_t opaque = 0;
    bool same = true;
    SDL_LockSurface(surface);
    const Uint32 first = *static_cast<const Uint32*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            opaque += (row[x] >> 24) == 0xFF ? 1 : 0;
            same = same && row[x] == first;
        }
    }
    SDL_UnlockSurface(surface);
    const auto pixels = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    // In whole numbers: a 200 x 280 picture has 56000 pixels and needs 53200 opaque ones. The
    // colour below turns 0xFF102030 into 0x102030FF.
    picture.solid = opaque * 20 >= pixels * 19;
    picture.plain = same;
    // ARGB to RGBA.
    picture.colour = first << 8 | first >> 24;
}
}  // namespace

Picture& ArtLibrary::Keep(const std::string& key, Surface surface, bool nineSlice) {
    Kept kept;
    Survey(surface.get(), kept.picture);
    kept.picture.id = nextId++;
    kept.picture.key = key;
    kept.picture.surface = surface.get();
    if (nineSlice) {
        kept.picture.slicePixels = TableArt::CornerPixels;
        kept.picture.sliceUnits = TableArt::CornerUnits;
    }
    kept.surface = std::move(surface);
    // Map nodes stay where they are, so the reference holds until this key is erased or assigned
    // again. The raw surface pointer survives the moves because the pixels themselves do not move.
    return pictures.insert_or_assign(key, std::move(kept)).first->second.picture;
}

const Picture& ArtLibrary::Get(std::string_view name) {
    if (auto found = pictures.find(name); found != pictures.end()) return found->second.picture;
    if (unknownNames.contains(name)) return Get("panel");
    const std::string key = PictureMaker::Key(name);
    if (auto found = pictures.find(key); found != pictures.end()) return found->second.picture;
    bool nineSlice = false;
    Surface surface(maker.Paint(key, nineSlice));
    if (surface) return Keep(key, std::move(surface), nineSlice);
    // Stored as given, not as a key, because the check above runs before Key. The fallback relies
    // on PictureMaker being able to paint "panel".
    unknownNames.insert(std::string(name));
    log.Warning("No picture named '" + std::string(name) + "'; drawing a plain panel");
    return Get("panel");
}

const Picture* ArtLibrary::Felt(std::string_view backdrop, int width, int height) {
    const int theme = ThemeOf(backdrop);
    if (theme < 0 || width <= 0 || height <= 0) return nullptr;
    const std::string key = FeltKey(theme, width, height);
    if (auto found = pictures.find(key); found != pictures.end()) {
        felt = &found->second.picture;
        feltAskedFor = key;
        return felt;
    }
    // Repeated calls while a worker is still painting find the same key here and queue nothing
    // more.
    if (feltAskedFor != key) {
        feltAskedFor = key;
        {
            // A felt for a size the window has already left is not worth painting.
            const std::lock_guard guard(mutex);
            // Jobs removed from the queue will never reach finished, so they leave the count here.
            // A felt already being painted is no longer in the queue and stays counted.
            outstanding -= static_cast<std::size_t>(
                std::erase_if(queue, [](const Job& job) { return job.theme >= 0; }));
        }
        Ask({key, theme, width, height});
    }
    // The felt of another table does not stand in for this one's.
    if (felt != nullptr && felt->key.rfind("felt_" + std::to_string(theme), 0) != 0) felt = nullptr;
    return felt;
}

SDL_Surface* ArtLibrary::Paint(std::string_view name, bool& nineSlice) const {
    return maker.Paint(name, nineSlice);
}

SDL_Surface* ArtLibrary::ChipIconSurface() {
    // Painted on the first call and kept; the library owns the surface, so callers must not free
    // it.
    if (!chipIcon) chipIcon.reset(maker.ChipIcon());
    return chipIcon.get();
}

}  // namespace paigow::frontend
