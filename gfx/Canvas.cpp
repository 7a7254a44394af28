#include "gfx/Canvas.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"

#include <algorithm>
#include <cmath>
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
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Texture coordinates for the mapping's corners (texture pixels), into `uv`; false when a corner
// lies outside the texture (a NaN does too). Each is the pixel coordinate over the texture's size,
// moved to the neighbouring float where needed so that SDL's software renderer, which multiplies
// it by the size again and truncates, gets the pixel coordinate back: it takes a rectangle's first
// texel from the top-left vertex and its extent from the bottom-right one, so a coordinate not
// before the top-left vertex's (plain, or the far edge of a mirrored or flipped rectangle) must not
// come back short of its edge, and one before it must not come back past it. Dividing rounds
// correctly, so one step always suffices. A GPU, sampling at texel centres, sees no difference.
bool ExactTextureCoordinates(const TQuad& mapping, const std::array<float, 8>& size, std::array<SDL_FPoint, 4>& uv)
{
    static_assert(sizeof(TQuad) == sizeof(size) && sizeof(uv) == sizeof(size));
#if defined(__SSE2__)
    const __m128 first = _mm_loadu_ps(&mapping.TopLeft.X);
    const __m128 second = _mm_loadu_ps(&mapping.BottomRight.X);
    const __m128 extent = _mm_loadu_ps(size.data());
    const __m128 zero = _mm_setzero_ps();
    const __m128 inFirst = _mm_and_ps(_mm_cmpge_ps(first, zero), _mm_cmple_ps(first, extent));
    const __m128 inSecond = _mm_and_ps(_mm_cmpge_ps(second, zero), _mm_cmple_ps(second, extent));
    if (_mm_movemask_ps(_mm_and_ps(inFirst, inSecond)) != 0xF)
        return false;
    const __m128 topLeft = _mm_movelh_ps(first, first);
    const auto exact = [&](__m128 pixels) {
        const __m128 coordinates = _mm_div_ps(pixels, extent);
        const __m128 back = _mm_mul_ps(coordinates, extent);
        const __m128 notBefore = _mm_cmpge_ps(pixels, topLeft);
        const __m128 raise = _mm_and_ps(notBefore, _mm_cmplt_ps(back, pixels));
        const __m128 lower = _mm_andnot_ps(notBefore, _mm_cmpgt_ps(back, pixels));
        // A set mask is -1 as an integer: one step up or down in the float's bits.
        __m128i bits = _mm_sub_epi32(_mm_castps_si128(coordinates), _mm_castps_si128(raise));
        bits = _mm_add_epi32(bits, _mm_castps_si128(lower));
        return _mm_castsi128_ps(bits);
    };
    _mm_storeu_ps(&uv[0].x, exact(first));
    _mm_storeu_ps(&uv[2].x, exact(second));
    return true;
#else
    std::array<float, 8> pixels;
    std::memcpy(pixels.data(), &mapping, sizeof pixels);
    std::array<float, 8> coordinates;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!(pixels[i] >= 0.0f && pixels[i] <= size[i]))
            return false;
        float c = pixels[i] / size[i];
        if (pixels[i] >= pixels[i % 2] && c * size[i] < pixels[i])
            c = std::nextafter(c, 2.0f);
        else if (pixels[i] < pixels[i % 2] && c * size[i] > pixels[i])
            c = std::nextafter(c, -1.0f);
        coordinates[i] = c;
    }
    std::memcpy(uv.data(), coordinates.data(), sizeof coordinates);
    return true;
#endif
}

// Whether the quad's bounding box reaches into the visible area (left, top, right, bottom).
bool Overlaps(const TQuad& points, const std::array<float, 4>& visible)
{
#if defined(__SSE2__)
    const __m128 first = _mm_loadu_ps(&points.TopLeft.X);
    const __m128 second = _mm_loadu_ps(&points.BottomRight.X);
    __m128 low = _mm_min_ps(first, second);
    __m128 high = _mm_max_ps(first, second);
    low = _mm_min_ps(low, _mm_movehl_ps(low, low));
    high = _mm_max_ps(high, _mm_movehl_ps(high, high));
    const __m128 area = _mm_loadu_ps(visible.data());
    const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(high, area), _mm_cmplt_ps(low, _mm_movehl_ps(area, area)));
    return (_mm_movemask_ps(inside) & 3) == 3;
#else
    const float xs[4] = {points.TopLeft.X, points.TopRight.X, points.BottomRight.X, points.BottomLeft.X};
    const float ys[4] = {points.TopLeft.Y, points.TopRight.Y, points.BottomRight.Y, points.BottomLeft.Y};
    return *std::max_element(xs, xs + 4) > visible[0] && *std::max_element(ys, ys + 4) > visible[1] &&
           *std::min_element(xs, xs + 4) < visible[2] && *std::min_element(ys, ys + 4) < visible[3];
#endif
}

uint32_t ColorBits(const SDL_Color& c)
{
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// The first pixel whose centre lies at or after the coordinate. Coordinates far off the target
// are brought near it first, so that they convert to int.
int FirstPixelFrom(float coordinate)
{
    constexpr float Far = 1e9f;
    return static_cast<int>(std::ceil(std::clamp(coordinate, -Far, Far) - 0.5f));
}

// One axis of a textured rectangle from its two vertices' position and texture coordinate. The
// texels are found as SDL's software renderer finds them (first from the first vertex, extent from
// the second, truncated), the target pixels by their centres.
TAxisMapping AxisMapping(float from, float to, float uvFrom, float uvTo, int textureSize, int origin)
{
    TAxisMapping axis;
    axis.Source = static_cast<int>(uvFrom * static_cast<float>(textureSize));
    axis.Length = static_cast<int>(uvTo * static_cast<float>(textureSize) - static_cast<float>(axis.Source));
    if (axis.Length < 0) {
        axis.Length = -axis.Length;
        axis.Source -= axis.Length;
        axis.Reversed = true;
    }
    if (to < from) {
        std::swap(from, to);
        axis.Reversed = !axis.Reversed;
    }
    axis.Begin = origin + FirstPixelFrom(from);
    axis.End = origin + FirstPixelFrom(to);
    return axis;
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
        TakeVisibleArea();
    }
    return true;
}

// The canvas's units are the renderer's logical pixels from the viewport's origin. What lands on
// the target is the viewport within the target's output, within the clip rectangle if one is set.
// With a scale other than 1 SDL rounds the logical rectangles down: a unit more is kept on every
// side, since leaving out a visible quad would be wrong and keeping an invisible one is harmless.
void TSDLCanvas::TakeVisibleArea()
{
    SDL_Rect viewport{};
    SDL_RenderGetViewport(FRenderer, &viewport);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(FRenderer, &scaleX, &scaleY);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(FRenderer, &outputWidth, &outputHeight);
    float left = std::max(0.0f, -static_cast<float>(viewport.x));
    float top = std::max(0.0f, -static_cast<float>(viewport.y));
    float right = std::min(static_cast<float>(viewport.w), static_cast<float>(outputWidth) / scaleX - static_cast<float>(viewport.x));
    float bottom = std::min(static_cast<float>(viewport.h), static_cast<float>(outputHeight) / scaleY - static_cast<float>(viewport.y));
    if (SDL_RenderIsClipEnabled(FRenderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(FRenderer, &clip);
        left = std::max(left, static_cast<float>(clip.x));
        top = std::max(top, static_cast<float>(clip.y));
        right = std::min(right, static_cast<float>(clip.x) + static_cast<float>(clip.w));
        bottom = std::min(bottom, static_cast<float>(clip.y) + static_cast<float>(clip.h));
    }
    if (scaleX != 1.0f || scaleY != 1.0f) {
        left -= 1.0f;
        top -= 1.0f;
        right += 1.0f;
        bottom += 1.0f;
    }
    FVisible = {left, top, right, bottom};
}

void TSDLCanvas::EndScene()
{
    if (FSceneDepth == 0)
        return;
    if (--FSceneDepth == 0)
        Flush();
}

void TSDLCanvas::AppendQuad(const TQuad& points)
{
    SDL_Vertex* v = FVertices.get() + FVertexCount;
    v[0] = {{points.TopLeft.X, points.TopLeft.Y}, FLastSDLColors[0], FSelectedUV[0]};
    v[1] = {{points.TopRight.X, points.TopRight.Y}, FLastSDLColors[1], FSelectedUV[1]};
    v[2] = {{points.BottomRight.X, points.BottomRight.Y}, FLastSDLColors[2], FSelectedUV[2]};
    v[3] = {{points.BottomLeft.X, points.BottomLeft.Y}, FLastSDLColors[3], FSelectedUV[3]};
    FVertexCount += 4;
    ++FQuads;
}

void TSDLCanvas::UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex)
{
    if (image != FCachedImage || textureIndex != FCachedIndex || !FCachedTexture)
        return UseOtherImage(image, mapping, textureIndex);
    FSelectedTexture = FCachedTexture;
    FSelectedMapping = mapping;
}

void TSDLCanvas::UseOtherImage(const TAtlasImage* image, const TQuad& mapping, int textureIndex)
{
    SDL_Texture* texture = image ? image->Texture(textureIndex) : nullptr;
    FSelectedTexture = texture;
    if (!texture)
        return;
    FCachedImage = image;
    FCachedIndex = textureIndex;
    FCachedTexture = texture;
    FCachedTexels = image->Texels(textureIndex);
    const auto width = static_cast<float>(image->Width(textureIndex));
    const auto height = static_cast<float>(image->Height(textureIndex));
    FCachedSize = {width, height, width, height, width, height, width, height};
    FSelectedMapping = mapping;
}

// The mapping is checked and turned into texture coordinates only for a quad that is visible:
// most quads of a large map are not.
void TSDLCanvas::TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect)
{
    if (FSceneDepth == 0 || !FSelectedTexture || !Overlaps(points, FVisible) ||
        !ExactTextureCoordinates(FSelectedMapping, FCachedSize, FSelectedUV))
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
        FBatchTexels = FCachedTexels;
        FBatchWidth = static_cast<int>(FCachedSize[0]);
        FBatchHeight = static_cast<int>(FCachedSize[1]);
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

void TSDLCanvas::Flush()
{
    if (FVertexCount == 0 || !FBatchTexture)
        return;
    SDL_Surface* target = FBatchTexels ? FDevice.SoftwareTarget() : nullptr;
    if (target && CanComposite(target))
        CompositeBatch(target);
    else
        SubmitToSDL(0, FVertexCount / 4);
    ++FDrawCalls;
    FVertexCount = 0;
}

void TSDLCanvas::SubmitToSDL(std::size_t firstQuad, std::size_t quadCount)
{
    GrowIndices(quadCount);
    SDL_SetTextureBlendMode(FBatchTexture, ToSDLBlendMode(FBatchEffect));
    SDL_RenderGeometry(FRenderer, FBatchTexture, FVertices.get() + firstQuad * 4, static_cast<int>(quadCount * 4),
                       FIndices.data(), static_cast<int>(quadCount * 6));
}

// SDL's blitters divide by 256 and truncate, and its software renderer takes no custom blend mode,
// so on it the canvas draws into the target's pixels itself: 32-bit pixels with the usual channel
// order (what SDL gives a window on X11, and what a surface device is given), one renderer pixel to
// a target pixel, and effects that are compositing rather than arithmetic.
bool TSDLCanvas::CanComposite(SDL_Surface* target) const
{
    const SDL_PixelFormat* format = target->format;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(FRenderer, &scaleX, &scaleY);
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x000000FFu && (format->Amask == 0 || format->Amask == 0xFF000000u) &&
           !SDL_MUSTLOCK(target) && scaleX == 1.0f && scaleY == 1.0f &&
           (FBatchEffect == TBlendingEffect::Normal || FBatchEffect == TBlendingEffect::None);
}

// What SDL has queued so far (the background first of all) is drawn before the batch. A quad the
// canvas cannot draw itself goes to SDL in its turn, so that the order of the quads holds.
void TSDLCanvas::CompositeBatch(SDL_Surface* target)
{
    SDL_RenderFlush(FRenderer);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(FRenderer, &viewport);
    SDL_Rect area = viewport;
    if (SDL_RenderIsClipEnabled(FRenderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(FRenderer, &clip);
        clip.x += viewport.x;
        clip.y += viewport.y;
        if (!SDL_IntersectRect(&area, &clip, &area))
            return;
    }
    const SDL_Rect whole = {0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&area, &whole, &area))
        return;
    const TPixelBounds bounds = {area.x, area.y, area.x + area.w, area.y + area.h};
    const std::size_t quads = FVertexCount / 4;
    for (std::size_t q = 0; q < quads; ++q) {
        if (CompositeQuad(FVertices.get() + q * 4, target, viewport, bounds))
            continue;
        SubmitToSDL(q, 1);
        SDL_RenderFlush(FRenderer);
    }
}

// An axis-aligned rectangle with one colour at every corner is drawn here; false for another quad.
bool TSDLCanvas::CompositeQuad(const SDL_Vertex* v, SDL_Surface* target, const SDL_Rect& viewport,
                               const TPixelBounds& bounds) const
{
    const bool rectangle = v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
                           v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                           v[0].tex_coord.x == v[3].tex_coord.x && v[1].tex_coord.x == v[2].tex_coord.x &&
                           v[0].tex_coord.y == v[1].tex_coord.y && v[2].tex_coord.y == v[3].tex_coord.y;
    const uint32_t colour = ColorBits(v[0].color);
    if (!rectangle || ColorBits(v[1].color) != colour || ColorBits(v[2].color) != colour ||
        ColorBits(v[3].color) != colour)
        return false;
    TTexturedRect rect;
    rect.X = AxisMapping(v[0].position.x, v[2].position.x, v[0].tex_coord.x, v[2].tex_coord.x, FBatchWidth, viewport.x);
    rect.Y = AxisMapping(v[0].position.y, v[2].position.y, v[0].tex_coord.y, v[2].tex_coord.y, FBatchHeight, viewport.y);
    rect.Modulation = colour;
    const TPixels pixels = {static_cast<uint32_t*>(target->pixels), target->pitch / 4};
    const TTexels texels = {FBatchTexels, FBatchWidth, FBatchHeight};
    CompositeRect(pixels, target->format->Amask != 0, bounds, texels, rect,
                  FBatchEffect == TBlendingEffect::None ? TCompositing::Replace : TCompositing::SourceOver);
    return true;
}

void TSDLCanvas::ForgetTexture(SDL_Texture* texture)
{
    if (texture == FBatchTexture) {
        Flush();
        FBatchTexture = nullptr;
        FBatchTexels = nullptr;
    }
    if (texture == FSelectedTexture)
        FSelectedTexture = nullptr;
    if (texture == FCachedTexture) {
        FCachedTexture = nullptr;
        FCachedTexels = nullptr;
    }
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
