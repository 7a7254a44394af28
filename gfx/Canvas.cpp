#include "gfx/Canvas.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

namespace {

// Room for a screenful of tiles before the first growth.
constexpr std::size_t InitialQuadCapacity = 4096;

// Effects SDL has no blend mode for are drawn as Normal.
SDL_BlendMode ToSDLBlendMode(TBlendingEffect effect)
{
    switch (effect) {
    case TBlendingEffect::None:
        return SDL_BLENDMODE_NONE;
    case TBlendingEffect::Add:
        return SDL_BLENDMODE_ADD;
    case TBlendingEffect::Multiply:
        return SDL_BLENDMODE_MOD;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

SDL_Color ToSDLColor(uint32_t argb)
{
    return {static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
            static_cast<Uint8>(argb >> 24)};
}

bool SameColors(const TColorRect& a, const TColorRect& b)
{
    return a.TopLeft == b.TopLeft && a.TopRight == b.TopRight && a.BottomRight == b.BottomRight &&
           a.BottomLeft == b.BottomLeft;
}

// The mapping's corners multiplied by `scale` coordinate by coordinate, into `uv`; true when every
// result lies in 0..1 (a NaN does not). Four coordinates at a time where the processor can.
bool ScaleIntoUnitSquare(const TQuad& mapping, const std::array<float, 8>& scale, std::array<SDL_FPoint, 4>& uv)
{
    static_assert(sizeof(TQuad) == sizeof(scale) && sizeof(uv) == sizeof(scale));
    std::array<float, 8> scaled;
    std::memcpy(scaled.data(), &mapping, sizeof scaled);
#if defined(__SSE2__)
    const __m128 first = _mm_mul_ps(_mm_loadu_ps(scaled.data()), _mm_loadu_ps(scale.data()));
    const __m128 second = _mm_mul_ps(_mm_loadu_ps(scaled.data() + 4), _mm_loadu_ps(scale.data() + 4));
    _mm_storeu_ps(scaled.data(), first);
    _mm_storeu_ps(scaled.data() + 4, second);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 inFirst = _mm_and_ps(_mm_cmpge_ps(first, zero), _mm_cmple_ps(first, one));
    const __m128 inSecond = _mm_and_ps(_mm_cmpge_ps(second, zero), _mm_cmple_ps(second, one));
    const bool inside = _mm_movemask_ps(_mm_and_ps(inFirst, inSecond)) == 0xF;
#else
    bool inside = true;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        scaled[i] *= scale[i];
        inside = inside && scaled[i] >= 0.0f && scaled[i] <= 1.0f;
    }
#endif
    std::memcpy(uv.data(), scaled.data(), sizeof scaled);
    return inside;
}

} // namespace

TSDLCanvas::TSDLCanvas(TCustomDevice& device) : FDevice(device) {}

TSDLCanvas::~TSDLCanvas()
{
    if (FRenderer)
        FDevice.OnTextureRelease(nullptr);
}

bool TSDLCanvas::Initialize()
{
    if (FRenderer || !FDevice.Renderer())
        return false;
    FLastSDLColors.fill(ToSDLColor(ColorWhite));
    FRenderer = FDevice.Renderer();
    FDevice.OnTextureRelease([this](SDL_Texture* t) { ForgetTexture(t); });
    FVertices = std::make_unique_for_overwrite<SDL_Vertex[]>(InitialQuadCapacity * 4);
    FVertexCapacity = InitialQuadCapacity * 4;
    GrowIndices(InitialQuadCapacity);
    return true;
}

bool TSDLCanvas::BeginScene()
{
    if (!FRenderer)
        return false;
    if (FSceneDepth++ == 0) {
        FVertexCount = 0;
        FBatchTexture = nullptr;
    }
    return true;
}

void TSDLCanvas::EndScene()
{
    if (FSceneDepth == 0)
        return;
    if (--FSceneDepth == 0)
        Flush();
}

void TSDLCanvas::UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex)
{
    if (image != FCachedImage || textureIndex != FCachedIndex || !FCachedTexture)
        return UseOtherImage(image, mapping, textureIndex);
    SelectMapping(mapping);
}

void TSDLCanvas::UseOtherImage(const TAtlasImage* image, const TQuad& mapping, int textureIndex)
{
    SDL_Texture* texture = image ? image->Texture(textureIndex) : nullptr;
    if (!texture) {
        FSelectedTexture = nullptr;
        return;
    }
    FCachedImage = image;
    FCachedIndex = textureIndex;
    FCachedTexture = texture;
    const float scaleX = 1.0f / static_cast<float>(image->Width(textureIndex));
    const float scaleY = 1.0f / static_cast<float>(image->Height(textureIndex));
    FCachedScale = {scaleX, scaleY, scaleX, scaleY, scaleX, scaleY, scaleX, scaleY};
    SelectMapping(mapping);
}

void TSDLCanvas::SelectMapping(const TQuad& mapping)
{
    FSelectedTexture = ScaleIntoUnitSquare(mapping, FCachedScale, FSelectedUV) ? FCachedTexture : nullptr;
}

void TSDLCanvas::TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect)
{
    if (FSceneDepth == 0 || !FSelectedTexture)
        return;
    if (FSelectedTexture != FBatchTexture || effect != FBatchEffect || !SameColors(colors, FLastColors) ||
        FVertexCount + 4 > FVertexCapacity)
        return PrepareAndAppendQuad(points, colors, effect);
    AppendQuad(points);
}

void TSDLCanvas::PrepareAndAppendQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect)
{
    if (FSelectedTexture != FBatchTexture || effect != FBatchEffect) {
        Flush();
        FBatchTexture = FSelectedTexture;
        FBatchEffect = effect;
    }
    if (!SameColors(colors, FLastColors)) {
        FLastColors = colors;
        FLastSDLColors = {ToSDLColor(colors.TopLeft), ToSDLColor(colors.TopRight), ToSDLColor(colors.BottomRight),
                          ToSDLColor(colors.BottomLeft)};
    }
    if (FVertexCount + 4 > FVertexCapacity)
        GrowVertices();
    AppendQuad(points);
}

void TSDLCanvas::AppendQuad(const TQuad& points)
{
    SDL_Vertex* v = FVertices.get() + FVertexCount;
    v[0] = {{points.TopLeft.X, points.TopLeft.Y}, FLastSDLColors[0], FSelectedUV[0]};
    v[1] = {{points.TopRight.X, points.TopRight.Y}, FLastSDLColors[1], FSelectedUV[1]};
    v[2] = {{points.BottomRight.X, points.BottomRight.Y}, FLastSDLColors[2], FSelectedUV[2]};
    v[3] = {{points.BottomLeft.X, points.BottomLeft.Y}, FLastSDLColors[3], FSelectedUV[3]};
    FVertexCount += 4;
}

void TSDLCanvas::Flush()
{
    if (FVertexCount == 0 || !FBatchTexture)
        return;
    const std::size_t quads = FVertexCount / 4;
    GrowIndices(quads);
    SDL_SetTextureBlendMode(FBatchTexture, ToSDLBlendMode(FBatchEffect));
    SDL_RenderGeometry(FRenderer, FBatchTexture, FVertices.get(), static_cast<int>(FVertexCount), FIndices.data(),
                       static_cast<int>(quads * 6));
    ++FDrawCalls;
    FVertexCount = 0;
}

void TSDLCanvas::ForgetTexture(SDL_Texture* texture)
{
    if (texture == FBatchTexture) {
        Flush();
        FBatchTexture = nullptr;
    }
    if (texture == FSelectedTexture)
        FSelectedTexture = nullptr;
    if (texture == FCachedTexture)
        FCachedTexture = nullptr;
}

void TSDLCanvas::GrowVertices()
{
    const std::size_t capacity = FVertexCapacity * 2;
    auto grown = std::make_unique_for_overwrite<SDL_Vertex[]>(capacity);
    std::copy(FVertices.get(), FVertices.get() + FVertexCount, grown.get());
    FVertices = std::move(grown);
    FVertexCapacity = capacity;
}

void TSDLCanvas::GrowIndices(std::size_t quadCount)
{
    std::size_t have = FIndices.size() / 6;
    if (have >= quadCount)
        return;
    FIndices.reserve(std::max(quadCount, have * 2) * 6);
    for (; have < FIndices.capacity() / 6; ++have) {
        const int base = static_cast<int>(have * 4);
        FIndices.insert(FIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

std::unique_ptr<TCustomCanvas> CreateCanvas(TCustomDevice& device)
{
    return std::make_unique<TSDLCanvas>(device);
}

} // namespace gfx
