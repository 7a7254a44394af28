#pragma once
// The canvas over an SDL renderer. Quads are gathered into one vertex list per run of quads that
// share a texture and a blending effect, and each run is one SDL_RenderGeometry call.

#include "gfx/Canvas.hpp"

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
    bool BeginScene() override;
    void EndScene() override;
    // A mapping that reaches outside the texture selects nothing: SDL refuses a whole batch
    // when one texture coordinate leaves the range 0..1.
    void UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex) override;
    // Outside a scene nothing is drawn. SDL's software renderer takes every axis-aligned quad for
    // a plain copy, possibly flipped or mirrored: a mapping turned a quarter is drawn flipped there.
    void TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect) override;

    // SDL_RenderGeometry calls made since Initialize.
    uint64_t DrawCallCount() const { return FDrawCalls; }

private:
    // UseImagePx and TexQuad run once per quad: their rare turns are functions of their own, so
    // that the common turn needs no stack frame.
    [[gnu::noinline]] void UseOtherImage(const TAtlasImage* image, const TQuad& mapping, int textureIndex);
    [[gnu::noinline]] void PrepareAndAppendQuad(const TQuad& points, const TColorRect& colors,
                                                TBlendingEffect effect);
    void SelectMapping(const TQuad& mapping);
    void AppendQuad(const TQuad& points);
    void Flush();
    void GrowVertices();
    void ForgetTexture(SDL_Texture* texture);
    void GrowIndices(std::size_t quadCount);

    TCustomDevice& FDevice;
    SDL_Renderer* FRenderer = nullptr;
    int FSceneDepth = 0;

    // The last texture looked up, kept while it lives: most quads use the same one.
    const TAtlasImage* FCachedImage = nullptr;
    int FCachedIndex = 0;
    SDL_Texture* FCachedTexture = nullptr;
    // 1 / width and 1 / height of the texture, once for each coordinate of the four corners.
    std::array<float, 8> FCachedScale{};

    SDL_Texture* FSelectedTexture = nullptr;
    std::array<SDL_FPoint, 4> FSelectedUV{};

    SDL_Texture* FBatchTexture = nullptr;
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
};

} // namespace gfx
