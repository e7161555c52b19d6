#include "frontend/NodeRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "frontend/ArtLibrary.h"
#include "frontend/Letterbox.h"
#include "frontend/TextRenderer.h"

namespace paigow::frontend {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

Uint8 Byte(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

struct Placement {
    SDL_FRect rect;
    double angle;
    SDL_RendererFlip flip;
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
    return {{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h},
            -static_cast<double>(turn.z),
            static_cast<SDL_RendererFlip>(flip)};
}

// A nine-slice picture: corners kept square, edges stretched one way, middle both.
void DrawSliced(SDL_Renderer* renderer, const Sprite& sprite, const SDL_FRect& to,
                float canvasScale) {
    const float border = std::min({sprite.sliceUnits * canvasScale, to.w * 0.5f, to.h * 0.5f});
    const int s = sprite.slicePixels;
    const std::array<int, 4> sx{0, s, sprite.width - s, sprite.width};
    const std::array<int, 4> sy{0, s, sprite.height - s, sprite.height};
    // Whole pixels, so neighbouring pieces meet without a seam.
    const auto snap = [](float v) { return std::round(v); };
    const std::array<float, 4> dx{snap(to.x), snap(to.x + border), snap(to.x + to.w - border),
                                  snap(to.x + to.w)};
    const std::array<float, 4> dy{snap(to.y), snap(to.y + border), snap(to.y + to.h - border),
                                  snap(to.y + to.h)};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const SDL_Rect from{sx[column], sy[row], sx[column + 1] - sx[column],
                                sy[row + 1] - sy[row]};
            const SDL_FRect piece{dx[column], dy[row], dx[column + 1] - dx[column],
                                  dy[row + 1] - dy[row]};
            if (piece.w <= 0 || piece.h <= 0) continue;
            SDL_RenderCopyF(renderer, sprite.texture, &from, &piece);
        }
    }
}

}  // namespace

NodeRenderer::NodeRenderer(SDL_Renderer* target, ArtLibrary& library, TextRenderer& texts)
    : renderer(target), art(library), text(texts) {}

void NodeRenderer::Render(const engine::SceneManager& scenes, int outputWidth, int outputHeight,
                          const std::string& backdrop) {
    drawn = 0;
    const Letterbox box(outputWidth, outputHeight);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (!backdrop.empty()) {
        if (const Sprite* sprite = art.Get(backdrop);
            sprite != nullptr && sprite->texture != nullptr) {
            const PixelRect v = box.Viewport();
            const SDL_FRect whole{v.x, v.y, v.w, v.h};
            // The felt covers the whole view: an opaque copy, much cheaper
            // than a blended one for the software renderer.
            SDL_SetTextureColorMod(sprite->texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(sprite->texture, 255);
            SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(sprite->texture, &previous);
            SDL_SetTextureBlendMode(sprite->texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(renderer, sprite->texture, nullptr, &whole);
            SDL_SetTextureBlendMode(sprite->texture, previous);
        }
    }
    for (const engine::Node* root : scenes.RootsInDrawOrder()) DrawNode(*root, 1.0f, box);
    text.EndFrame();
}

void NodeRenderer::DrawNode(const engine::Node& node, float parentAlpha, const Letterbox& box) {
    if (!node.ActiveSelf()) return;
    const float alpha = parentAlpha * node.Alpha();
    // Alphas multiply down the tree, so nothing below a faded-out node shows.
    if (alpha <= 0) return;
    if (!node.Image().empty()) DrawImage(node, alpha, box);
    if (node.HasText() && !node.Text().empty()) {
        const Placement place = Place(node, box);
        const float squeezeX = std::fabs(std::cos(node.WorldRotation().y * kDegrees));
        const float unsqueezed = squeezeX > 0.001f ? place.rect.w / squeezeX : place.rect.w;
        const PixelRect textBox{place.rect.x + (place.rect.w - unsqueezed) * 0.5f, place.rect.y,
                                unsqueezed, place.rect.h};
        text.Draw(node.Text(), node.GetColor(), alpha, textBox, place.angle, squeezeX, box.Scale());
        ++drawn;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) DrawNode(node.Child(i), alpha, box);
}

void NodeRenderer::DrawImage(const engine::Node& node, float alpha, const Letterbox& box) {
    const Placement place = Place(node, box);
    if (place.rect.w <= 0.01f || place.rect.h <= 0.01f) return;
    const Sprite* sprite = art.Get(node.Image());
    if (sprite == nullptr || sprite->texture == nullptr) return;
    const engine::Color tint = node.GetColor();
    SDL_SetTextureColorMod(sprite->texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(sprite->texture, Byte(alpha * tint.a));
    const bool straight = std::fabs(std::fmod(place.angle, 360.0)) < 0.01;
    if (sprite->slicePixels > 0 && straight && place.flip == SDL_FLIP_NONE) {
        DrawSliced(renderer, *sprite, place.rect, box.Scale());
    } else {
        SDL_RenderCopyExF(renderer, sprite->texture, nullptr, &place.rect, place.angle, nullptr,
                          place.flip);
    }
    ++drawn;
}

}  // namespace paigow::frontend
