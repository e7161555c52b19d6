#include "frontend/PictureScaler.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace paigow::frontend {

namespace {

struct Tap {
    int index;
    float weight;
};

// For each of `to` output samples, the input samples of [0, from) it is made
// of: taps[first[j]] up to taps[first[j + 1]]. One flat list, as one list per
// sample costs more in allocations than the scaling itself.
struct Taps {
    std::vector<Tap> taps;
    std::vector<std::size_t> first;

    Taps(int from, int to) {
        first.reserve(static_cast<std::size_t>(to) + 1);
        const float step = static_cast<float>(from) / static_cast<float>(to);
        for (int j = 0; j < to; ++j) {
            first.push_back(taps.size());
            if (step >= 1) {
                // Shrinking: the input pixels under the output pixel, by how much of each.
                const float begin = static_cast<float>(j) * step;
                const float end = begin + step;
                for (int i = static_cast<int>(begin); i < from && static_cast<float>(i) < end;
                     ++i) {
                    const float cover = std::min(end, static_cast<float>(i + 1)) -
                                        std::max(begin, static_cast<float>(i));
                    if (cover > 0) taps.push_back({i, cover / step});
                }
            } else {
                // Growing: between the two nearest input pixels.
                const float at = (static_cast<float>(j) + 0.5f) * step - 0.5f;
                const int low = static_cast<int>(std::floor(at));
                const float t = at - static_cast<float>(low);
                taps.push_back({std::clamp(low, 0, from - 1), 1 - t});
                taps.push_back({std::clamp(low + 1, 0, from - 1), t});
            }
        }
        first.push_back(taps.size());
    }
    const Tap* Begin(std::size_t j) const { return taps.data() + first[j]; }
    const Tap* End(std::size_t j) const { return taps.data() + first[j + 1]; }
};

constexpr float kInverse255 = 1.0f / 255.0f;

struct Span {
    int begin;
    int end;
    int Size() const { return end - begin; }
};

// Rounded by adding a half and cutting: a call of lround for every channel
// of every pixel would cost more than the rest of the scaling.
Uint32 Byte(float value) {
    return static_cast<Uint32>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Scales one block of the art into a block of the picture (both ARGB8888), a row at a time: each
// output row is made from the few art rows under it, stretched across first and kept only while
// still needed.
class BlockScaler {
public:
    BlockScaler(SDL_Surface* from, SDL_Surface* into, std::array<float, 4> tinted)
        : art(from), picture(into), tint(tinted) {}

    void Scale(Span fromX, Span fromY, Span toX, Span toY) {
        if (fromX.Size() <= 0 || fromY.Size() <= 0 || toX.Size() <= 0 || toY.Size() <= 0) return;
        const Taps across(fromX.Size(), toX.Size());
        const Taps down(fromY.Size(), toY.Size());
        const auto width = static_cast<std::size_t>(toX.Size());
        spare.insert(spare.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
        rows.clear();
        sum.assign(width * 4, 0.0f);
        for (int y = 0; y < toY.Size(); ++y) {
            const auto j = static_cast<std::size_t>(y);
            // Art rows above this output row's are done with.
            while (!rows.empty() && rows.front().index < fromY.begin + down.Begin(j)->index) {
                spare.push_back(std::move(rows.front()));
                rows.pop_front();
            }
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (const Tap* tap = down.Begin(j); tap != down.End(j); ++tap) {
                const std::vector<float>& row =
                    Across(fromY.begin + tap->index, fromX, across, width);
                AddWeighted(sum.data(), row.data(), width, tap->weight);
            }
            Write(sum, toX.begin, toY.begin + y);
        }
    }

private:
    // into += from * weight, four channels a pixel, written so the compiler
    // does each pixel's four at once.
    static void AddWeighted(float* __restrict into, const float* __restrict from,
                            std::size_t pixels, float weight) {
        for (std::size_t x = 0; x < pixels; ++x) {
            float* __restrict o = into + x * 4;
            const float* __restrict f = from + x * 4;
            o[0] += f[0] * weight;
            o[1] += f[1] * weight;
            o[2] += f[2] * weight;
            o[3] += f[3] * weight;
        }
    }

    struct Row {
        int index = 0;
        std::vector<float> values;
    };

    // An art row stretched across to the output's width, premultiplied.
    const std::vector<float>& Across(int artRow, Span fromX, const Taps& across,
                                     std::size_t width) {
        for (const Row& row : rows) {
            if (row.index == artRow) return row.values;
        }
        Row row;
        if (!spare.empty()) {
            row = std::move(spare.back());
            spare.pop_back();
        }
        row.index = artRow;
        row.values.assign(width * 4, 0.0f);
        const auto* pixels = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(art->pixels) + artRow * art->pitch);
        for (std::size_t x = 0; x < width; ++x) {
            float* out = &row.values[x * 4];
            for (const Tap* tap = across.Begin(x); tap != across.End(x); ++tap) {
                const Uint32 p = pixels[fromX.begin + tap->index];
                // Multiplied by the inverse: a division by 255 in this loop costs more than the
                // rest.
                const float a = static_cast<float>(p >> 24) * tap->weight * kInverse255;
                const float colour = a * kInverse255;
                out[0] += static_cast<float>((p >> 16) & 0xFF) * colour;
                out[1] += static_cast<float>((p >> 8) & 0xFF) * colour;
                out[2] += static_cast<float>(p & 0xFF) * colour;
                out[3] += a;
            }
        }
        rows.push_back(std::move(row));
        return rows.back().values;
    }

    void Write(const std::vector<float>& values, int left, int y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch) +
            left;
        const std::size_t width = values.size() / 4;
        for (std::size_t x = 0; x < width; ++x) {
            const float* from = &values[x * 4];
            const float covered = std::clamp(from[3], 0.0f, 1.0f);
            // Back to straight alpha, which is how the renderer blends.
            const float keep = covered > 0 ? 1.0f / covered : 0.0f;
            row[x] = Byte(covered * tint[3]) << 24 | Byte(from[0] * keep * tint[0]) << 16 |
                     Byte(from[1] * keep * tint[1]) << 8 | Byte(from[2] * keep * tint[2]);
        }
    }

    SDL_Surface* art;
    SDL_Surface* picture;
    std::array<float, 4> tint;
    std::vector<float> sum;
    // The stretched art rows still needed, and buffers to use again.
    std::deque<Row> rows;
    std::vector<Row> spare;
};

}  // namespace

SDL_Surface* PictureScaler::Scale(SDL_Surface* art, const Request& request) {
    if (art == nullptr || art->w <= 0 || art->h <= 0 || request.width <= 0 || request.height <= 0)
        return nullptr;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, request.width, request.height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (picture == nullptr) return nullptr;
    std::array<float, 4> tint{};
    for (std::size_t c = 0; c < 4; ++c)
        tint[c] = static_cast<float>((request.tint >> (24 - 8 * c)) & 0xFF) / 255.0f;
    SDL_LockSurface(art);
    SDL_LockSurface(picture);
    BlockScaler scaler(art, picture, tint);
    if (request.slicePixels > 0) {
        const int s = std::min({request.slicePixels, art->w / 2, art->h / 2});
        const int b =
            std::max(0, std::min({request.sliceOnScreen, request.width / 2, request.height / 2}));
        const std::array<Span, 3> fromX{{{0, s}, {s, art->w - s}, {art->w - s, art->w}}};
        const std::array<Span, 3> fromY{{{0, s}, {s, art->h - s}, {art->h - s, art->h}}};
        const std::array<Span, 3> toX{
            {{0, b}, {b, request.width - b}, {request.width - b, request.width}}};
        const std::array<Span, 3> toY{
            {{0, b}, {b, request.height - b}, {request.height - b, request.height}}};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column)
                scaler.Scale(fromX[column], fromY[row], toX[column], toY[row]);
        }
    } else {
        scaler.Scale({0, art->w}, {0, art->h}, {0, request.width}, {0, request.height});
    }
    SDL_UnlockSurface(picture);
    SDL_UnlockSurface(art);
    return picture;
}

}  // namespace paigow::frontend
