#pragma once
// The canvas over an SDL renderer. Quads are gathered into one vertex list per run of quads that
// share a texture and a blending effect, and each run is one SDL_RenderGeometry call, or, on SDL's
// software renderer, composited into the target's pixels by the canvas itself.

#include "gfx/Canvas.hpp"
#include "gfx/Compositor.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

class TSDLCanvas final : public TCustomCanvas {
public:
    // The device must outlive the canvas, and carries no other canvas.
    explicit TSDLCanvas(TCustomDevice& device);
    ~TSDLCanvas() override;
    TSDLCanvas(const TSDLCanvas&) = delete;
    TSDLCanvas& operator=(const TSDLCanvas&) = delete;

    bool Initialize() override;
    // The outermost scene takes the render target's viewport and clip rectangle as they are now:
    // quads wholly outside them are left out of the scene.
    bool BeginScene() override;
    void EndScene() override;
    // A mapping that reaches outside the texture selects nothing: SDL refuses a whole batch
    // when one texture coordinate leaves the range 0..1.
    void UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex) override;
    // Outside a scene nothing is drawn. An axis-aligned quad shows, in each target pixel, the
    // texel of the mapping that the pixel's centre falls on. On SDL's software renderer the canvas
    // draws such quads itself, compositing exactly (see Compositor.hpp); other quads go to SDL,
    // whose software renderer takes every axis-aligned quad for a plain copy, possibly flipped or
    // mirrored: a mapping turned a quarter is drawn flipped there.
    void TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect) override;

    // Runs of quads drawn since Initialize: SDL_RenderGeometry calls, or runs composited here.
    uint64_t DrawCallCount() const { return FDrawCalls; }
    // Quads taken into batches since Initialize: those not left out as invisible.
    uint64_t QuadCount() const { return FQuads; }

private:
    // UseImagePx and TexQuad run once per quad: their rare turns are functions of their own, so
    // that the common turn needs no stack frame.
    [[gnu::noinline]] void UseOtherImage(const TAtlasImage* image, const TQuad& mapping, int textureIndex);
    [[gnu::noinline]] void PrepareAndAppendQuad(const TQuad& points, const TColorRect& colors,
                                                TBlendingEffect effect);
    void TakeVisibleArea();
    bool IsVisible(const TQuad& points) const;
    [[gnu::always_inline]] inline void AppendQuad(const TQuad& points);
    void Flush();
    void SubmitToSDL(std::size_t firstQuad, std::size_t quadCount);
    bool CanComposite(SDL_Surface* target) const;
    void CompositeBatch(SDL_Surface* target);
    bool CompositeQuad(const SDL_Vertex* quad, SDL_Surface* target, const SDL_Rect& viewport,
                       const TPixelBounds& bounds) const;
    void GrowVertices();
    void ForgetTexture(SDL_Texture* texture);
    void GrowIndices(std::size_t quadCount);

    TCustomDevice& FDevice;
    SDL_Renderer* FRenderer = nullptr;
    int FSceneDepth = 0;
    // The part of the canvas that lands on the target, as (left, top) and (right, bottom).
    std::array<float, 4> FVisible{};

    // The last texture looked up, kept while it lives: most quads use the same one.
    const TAtlasImage* FCachedImage = nullptr;
    int FCachedIndex = 0;
    SDL_Texture* FCachedTexture = nullptr;
    const uint32_t* FCachedTexels = nullptr;
    // The texture's width and height, once for each coordinate of the four corners.
    std::array<float, 8> FCachedSize{};

    SDL_Texture* FSelectedTexture = nullptr;
    TQuad FSelectedMapping;
    std::array<SDL_FPoint, 4> FSelectedUV{};

    SDL_Texture* FBatchTexture = nullptr;
    const uint32_t* FBatchTexels = nullptr;
    int FBatchWidth = 0;
    int FBatchHeight = 0;
    TBlendingEffect FBatchEffect = TBlendingEffect::Normal;
    // The corner colours of the last quad, converted once for the run of quads that share them.
    TColorRect FLastColors = TColorRect::Solid(ColorWhite);
    std::array<SDL_Color, 4> FLastSDLColors{};
    // Left uninitialised where unused: the batch is written four vertices at a time.
    std::unique_ptr<SDL_Vertex[]> FVertices;
    std::size_t FVertexCount = 0;
    std::size_t FVertexCapacity = 0;
    // Always the same pattern, two triangles per quad; it only grows, never rewritten.
    std::vector<int> FIndices;
    uint64_t FDrawCalls = 0;
    uint64_t FQuads = 0;
};

} // namespace gfx
