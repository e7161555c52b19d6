#include "frontend/NodeRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/SceneManager.h"
#include "frontend/ArtLibrary.h"
#include "frontend/TableArt.h"
#include "frontend/TextRenderer.h"

namespace paigow::frontend {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

Uint8 Byte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

std::uint32_t Rgba(engine::Color c) {
    return static_cast<std::uint32_t>(Byte(c.r)) << 24 |
           static_cast<std::uint32_t>(Byte(c.g)) << 16 |
           static_cast<std::uint32_t>(Byte(c.b)) << 8 | Byte(c.a);
}

struct Placement {
    PixelRect rect;
    double angle;
    int flip;
};

// Where a node lands in the window: its rectangle around its centre, squeezed
// by the turns about the vertical (y) and horizontal (x) axes, and its turn
// in the screen's plane (clockwise on screen, as y grows downwards).
Placement Place(const engine::Node& node, const Letterbox& box) {
    const engine::Rect world = node.WorldRect();
    const engine::Vector3 turn = node.WorldRotation();
    const engine::Vector3 scale = node.WorldScale();
    const float squeezeX = std::fabs(std::cos(turn.y * kDegrees));
    const float squeezeY = std::fabs(std::cos(turn.x * kDegrees));
    const PixelPoint centre = box.ToPixels(world.Center());
    const float w = world.Width() * box.Scale() * squeezeX;
    const float h = world.Height() * box.Scale() * squeezeY;
    int flip = SDL_FLIP_NONE;
    if (scale.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
    return {{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h}, -static_cast<double>(turn.z), flip};
}

// Whole pixels, so a picture is drawn at the size it was made for; its size
// does not depend on where it stands, so a moving picture keeps it.
SDL_Rect Snap(const PixelRect& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.w)), static_cast<int>(std::lround(r.h))};
}

// The pixels a nine-slice picture's corners take on screen.
int SliceOnScreen(const Picture& picture, const Letterbox& box) {
    return static_cast<int>(std::lround(picture.sliceUnits * box.Scale()));
}

}  // namespace

bool NodeRenderer::Command::operator==(const Command& other) const {
    return picture == other.picture && rect.x == other.rect.x && rect.y == other.rect.y &&
           rect.w == other.rect.w && rect.h == other.rect.h && tint == other.tint &&
           alpha == other.alpha && angle == other.angle && flip == other.flip &&
           text == other.text && color == other.color && textBox == other.textBox &&
           squeeze == other.squeeze && alignment == other.alignment;
}

NodeRenderer::NodeRenderer(SDL_Renderer* target, std::uint32_t pixelFormat, ArtLibrary& library,
                           TextRenderer& texts)
    : renderer(target), art(library), text(texts), pictures(target, pixelFormat) {
    // Renderers on the graphics card swap buffers: after presenting, the
    // picture to draw on is not the last one.
    SDL_RendererInfo info{};
    keepsPicture = SDL_GetRendererInfo(target, &info) == 0 && info.name != nullptr &&
                   std::string_view(info.name) == "software";
}

bool NodeRenderer::Render(const engine::SceneManager& scenes, int outputWidth, int outputHeight,
                          const std::string& backdrop) {
    const Letterbox box(outputWidth, outputHeight);
    next.width = outputWidth;
    next.height = outputHeight;
    next.commands.clear();
    unseen.clear();
    next.clear = {0, 0, 0, 1};
    next.covered = false;
    if (const int theme = ArtLibrary::ThemeOf(backdrop); theme >= 0) {
        // Until the felt is painted, its colour far from the light.
        next.clear = TableArt::FeltEdgeColor(theme);
        if (const Picture* felt = art.Felt(backdrop, outputWidth, outputHeight)) {
            Command lay;
            lay.picture = felt->id;
            lay.art = felt;
            lay.rect = {0, 0, outputWidth, outputHeight};
            lay.tint = PictureCache::Untinted;
            lay.alpha = 255;
            next.commands.push_back(std::move(lay));
            next.covered = true;
        }
    }
    for (const engine::Node* root : scenes.RootsInDrawOrder()) List(*root, 1.0f, box);
    DropHidden(next.commands);
    if (!invalid && next == shown) return false;
    const SDL_Rect whole{0, 0, outputWidth, outputHeight};
    std::vector<SDL_Rect> areas{whole};
    if (NewScreen()) {
        pictures.MakeAllThisFrame();
        for (const Command& clear : unseen)
            pictures.Prepare(*clear.art, clear.rect, SliceOnScreen(*clear.art, box));
    } else if (keepsPicture && !invalid) {
        areas = Changes(box);
    }
    Draw(next, box, areas);
    std::swap(next, shown);
    invalid = false;
    return true;
}

bool NodeRenderer::NewScreen() const {
    if (next.width != shown.width || next.height != shown.height) return true;
    // Most of its pictures were not on the last frame.
    std::unordered_set<std::uint64_t> before;
    for (const Command& command : shown.commands) before.insert(command.picture);
    std::size_t laid = 0;
    std::size_t fresh = 0;
    for (const Command& command : next.commands) {
        if (command.picture == 0) continue;
        ++laid;
        fresh += before.contains(command.picture) ? 0 : 1;
    }
    return fresh * 2 > laid;
}

void NodeRenderer::DropHidden(std::vector<Command>& commands) {
    // A solid picture drawn again at once in the same place hides itself: a
    // stack of cards shows its top card only.
    const auto hides = [](const Command& under, const Command& over) {
        return under.art != nullptr && under.art->solid && under.picture == over.picture &&
               under.tint == over.tint && (under.tint & 0xFF) == 0xFF && over.alpha == 255 &&
               under.angle == 0 && over.angle == 0 && under.flip == 0 && over.flip == 0 &&
               SDL_RectEquals(&under.rect, &over.rect);
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i + 1 < commands.size() && hides(commands[i], commands[i + 1])) continue;
        if (kept != i) commands[kept] = std::move(commands[i]);
        ++kept;
    }
    commands.resize(kept);
}

void NodeRenderer::Fill(const Command& command) {
    // The picture's colour times the node's, faded by the node's alpha.
    const std::uint32_t painted = command.art->colour;
    const auto channel = [&](int shift) {
        return static_cast<Uint8>(((painted >> shift) & 0xFF) * ((command.tint >> shift) & 0xFF) /
                                  255);
    };
    const auto alpha = static_cast<Uint8>(channel(0) * command.alpha / 255);
    if (alpha == 0) return;
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, channel(24), channel(16), channel(8), alpha);
    SDL_RenderFillRect(renderer, &command.rect);
}

void NodeRenderer::List(const engine::Node& node, float parentAlpha, const Letterbox& box) {
    if (!node.ActiveSelf()) return;
    const float alpha = parentAlpha * node.Alpha();
    // Alphas multiply down the tree, so nothing below a faded-out node shows.
    if (alpha <= 0) return;
    if (!node.Image().empty()) ListImage(node, alpha, box);
    if (node.HasText() && !node.Text().empty()) {
        const Placement place = Place(node, box);
        const float squeezeX = std::fabs(std::cos(node.WorldRotation().y * kDegrees));
        const float unsqueezed = squeezeX > 0.001f ? place.rect.w / squeezeX : place.rect.w;
        Command write;
        write.text = node.Text();
        write.color = node.GetColor();
        write.alpha = Byte(alpha * write.color.a);
        write.textBox = {place.rect.x + (place.rect.w - unsqueezed) * 0.5f, place.rect.y,
                         unsqueezed, place.rect.h};
        write.angle = place.angle;
        write.squeeze = squeezeX;
        write.alignment = node.GetTextAlignment();
        if (write.alpha > 0) next.commands.push_back(std::move(write));
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) List(node.Child(i), alpha, box);
}

void NodeRenderer::ListImage(const engine::Node& node, float alpha, const Letterbox& box) {
    const Placement place = Place(node, box);
    const engine::Color tint = node.GetColor();
    Command lay;
    lay.alpha = Byte(alpha);
    lay.rect = Snap(place.rect);
    // Too small to cover a pixel: nothing to draw.
    if (lay.rect.w <= 0 || lay.rect.h <= 0) return;
    const Picture& picture = art.Get(node.Image());
    lay.picture = picture.id;
    lay.art = &picture;
    lay.tint = Rgba(tint);
    lay.angle = place.angle;
    lay.flip = place.flip;
    // A clear picture is not drawn; it is made ready, should the screen be
    // new, as it is about to fade in (the chip picker's band).
    if (Byte(alpha * tint.a) == 0) {
        unseen.push_back(std::move(lay));
        return;
    }
    next.commands.push_back(std::move(lay));
}

SDL_Rect NodeRenderer::Extent(const Command& command, const Letterbox& box) {
    SDL_Rect rect = command.rect;
    if (command.picture == 0) {
        rect = text.Extent(command.text, command.color, command.textBox, command.squeeze,
                           box.Scale(), command.alignment);
    }
    if (std::fmod(command.angle, 360.0) == 0) return rect;
    // Turned about its centre: the square round the circle through its corners.
    const double half = std::hypot(rect.w, rect.h) / 2 + 1;
    const double cx = rect.x + rect.w / 2.0;
    const double cy = rect.y + rect.h / 2.0;
    return {static_cast<int>(std::floor(cx - half)), static_cast<int>(std::floor(cy - half)),
            static_cast<int>(std::ceil(2 * half)), static_cast<int>(std::ceil(2 * half))};
}

std::vector<SDL_Rect> NodeRenderer::Changes(const Letterbox& box) {
    const SDL_Rect whole{0, 0, next.width, next.height};
    // Each command of the frame to draw is matched with an equal one shown.
    std::unordered_multimap<std::size_t, std::size_t> shownByHash;
    const auto hash = [](const Command& c) {
        std::size_t h = std::hash<std::string>()(c.text) ^ (c.picture * 1099511628211ull);
        for (const int part : {c.rect.x, c.rect.y, c.rect.w, c.rect.h, static_cast<int>(c.tint),
                               static_cast<int>(c.alpha), c.flip})
            h = h * 31 + static_cast<std::size_t>(part);
        return h;
    };
    for (std::size_t i = 0; i < shown.commands.size(); ++i)
        shownByHash.emplace(hash(shown.commands[i]), i);
    std::vector<bool> shownMatched(shown.commands.size(), false);
    std::vector<SDL_Rect> areas;
    std::size_t lastMatched = 0;
    bool inOrder = true;
    for (const Command& command : next.commands) {
        bool matched = false;
        const auto [from, to] = shownByHash.equal_range(hash(command));
        for (auto it = from; it != to; ++it) {
            if (shownMatched[it->second] || !(shown.commands[it->second] == command)) continue;
            shownMatched[it->second] = true;
            inOrder = inOrder && it->second >= lastMatched;
            lastMatched = it->second;
            matched = true;
            break;
        }
        if (!matched) areas.push_back(Extent(command, box));
    }
    if (!inOrder) return {whole};
    for (std::size_t i = 0; i < shown.commands.size(); ++i) {
        if (!shownMatched[i]) areas.push_back(Extent(shown.commands[i], box));
    }
    // Overlapping areas are drawn once, as their bounding box.
    std::vector<SDL_Rect> merged;
    for (SDL_Rect area : areas) {
        if (!SDL_IntersectRect(&area, &whole, &area)) continue;
        for (std::size_t i = 0; i < merged.size();) {
            if (SDL_HasIntersection(&area, &merged[i])) {
                SDL_UnionRect(&area, &merged[i], &area);
                merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        merged.push_back(area);
    }
    return merged;
}

void NodeRenderer::Draw(const Frame& frame, const Letterbox& box,
                        const std::vector<SDL_Rect>& areas) {
    drawn = 0;
    std::uint64_t redrawn = 0;
    for (const SDL_Rect& area : areas) {
        redrawn += static_cast<std::uint64_t>(area.w) * static_cast<std::uint64_t>(area.h);
        SDL_RenderSetClipRect(renderer, &area);
        pictures.SetDrawArea(area);
        // The felt covers every pixel; without it the area is cleared first.
        if (!frame.covered) {
            const engine::Color c = frame.clear;
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), 255);
            SDL_RenderFillRect(renderer, &area);
        }
        for (const Command& command : frame.commands) {
            const SDL_Rect extent = Extent(command, box);
            if (!SDL_HasIntersection(&extent, &area)) continue;
            if (command.picture != 0 && command.art->plain &&
                std::fmod(command.angle, 360.0) == 0) {
                Fill(command);
            } else if (command.picture != 0) {
                pictures.Draw(*command.art, command.rect, command.tint, command.alpha,
                              SliceOnScreen(*command.art, box), command.angle,
                              static_cast<SDL_RendererFlip>(command.flip));
            } else {
                text.Draw(command.text, command.color, command.alpha, command.textBox,
                          command.angle, command.squeeze, box.Scale(), command.alignment);
            }
            ++drawn;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    // What lies where nothing changed is still on screen: its pictures stay.
    for (const Command& command : frame.commands) {
        if (command.picture != 0 && !command.art->plain)
            pictures.Touch(*command.art, command.rect, command.tint, command.alpha,
                           SliceOnScreen(*command.art, box));
    }
    const auto pixels = static_cast<double>(frame.width) * static_cast<double>(frame.height);
    redrawnShare = pixels > 0 ? static_cast<float>(static_cast<double>(redrawn) / pixels) : 0;
    pictures.EndFrame();
    text.EndFrame();
}

}  // namespace paigow::frontend
