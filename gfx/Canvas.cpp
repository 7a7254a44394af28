#include "gfx/Canvas.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// Coordinates farther off the target than this are brought to it first, so that they convert to
// int; a NaN counts as far before the target.
constexpr float Far = 1e9f;

#if defined(__SSE2__)
// The lanes of `a` where `mask` is set, of `b` elsewhere.
inline __m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
#else
// One axis of a textured rectangle from the texels its mapping starts at and spans (negative:
// backwards), whether its positions run backwards, and the first pixels at or after its two
// positions.
TAxisMapping AxisFrom(int source, int length, bool positionsReversed, int pixelFrom, int pixelTo, int origin)
{
    TAxisMapping axis;
    axis.Source = source;
    axis.Length = length;
    if (length < 0) {
        axis.Length = -length;
        axis.Source -= axis.Length;
        axis.Reversed = true;
    }
    if (positionsReversed) {
        std::swap(pixelFrom, pixelTo);
        axis.Reversed = !axis.Reversed;
    }
    axis.Begin = origin + pixelFrom;
    axis.End = origin + pixelTo;
    return axis;
}
#endif

// The rectangle of a run's quad, `corners` being its left, top, right and bottom positions and then
// its mapping's, in texture pixels: the texels as SDL's software renderer finds them from exact
// texture coordinates (first from the first corner, extent from the second, truncated), the target
// pixels by their centres. A mapping that runs backwards on an axis starts at its far texel and is
// read in reverse, and so are positions that run backwards; both at once read forwards. False when
// the mapping leaves the texture.
bool TexturedRectOf(const float (&corners)[8], int width, int height, int originX, int originY, TTexturedRect& rect)
{
#if defined(__SSE2__)
    const __m128 points = _mm_loadu_ps(corners);
    const __m128 mapping = _mm_loadu_ps(&corners[4]);
    const __m128 size = _mm_cvtepi32_ps(_mm_setr_epi32(width, height, width, height));
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(mapping, _mm_setzero_ps()), _mm_cmple_ps(mapping, size));
    if (_mm_movemask_ps(inside) != 0xF)
        return false;
    // The first pixel whose centre lies at or after each position: rounded up by hand, the
    // conversion truncating towards zero and a float that large being an integer already. Where
    // either is a NaN, max gives its second operand.
    const __m128 x = _mm_sub_ps(_mm_min_ps(_mm_max_ps(points, _mm_set1_ps(-Far)), _mm_set1_ps(Far)), _mm_set1_ps(0.5f));
    const __m128i truncated = _mm_cvttps_epi32(x);
    const __m128i pixels = _mm_sub_epi32(truncated, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(truncated), x)));
    // Lanes 0 and 1 below are the X and Y axes.
    const __m128i first = _mm_cvttps_epi32(mapping);
    const __m128 firstAgain = _mm_cvtepi32_ps(first);
    const __m128i spans = _mm_cvttps_epi32(_mm_sub_ps(mapping, _mm_movelh_ps(firstAgain, firstAgain)));
    const __m128i span = _mm_shuffle_epi32(spans, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128i backwards = _mm_cmplt_epi32(span, _mm_setzero_si128());
    const __m128i length = _mm_sub_epi32(_mm_xor_si128(span, backwards), backwards);
    const __m128i source = _mm_sub_epi32(first, _mm_and_si128(length, backwards));
    const __m128i positionsReversed = _mm_castps_si128(_mm_cmplt_ps(_mm_movehl_ps(points, points), points));
    const __m128i to = _mm_shuffle_epi32(pixels, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128i origin = _mm_setr_epi32(originX, originY, 0, 0);
    const __m128i begin = _mm_add_epi32(Select(positionsReversed, to, pixels), origin);
    const __m128i end = _mm_add_epi32(Select(positionsReversed, pixels, to), origin);
    const __m128i reversed = _mm_xor_si128(backwards, positionsReversed);
    const __m128i beginsAndEnds = _mm_unpacklo_epi32(begin, end);
    const __m128i sourcesAndLengths = _mm_unpacklo_epi32(source, length);
    alignas(16) int axes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(axes), _mm_unpacklo_epi64(beginsAndEnds, sourcesAndLengths));
    _mm_store_si128(reinterpret_cast<__m128i*>(axes + 4), _mm_unpackhi_epi64(beginsAndEnds, sourcesAndLengths));
    rect.X.Begin = axes[0];
    rect.X.End = axes[1];
    rect.X.Source = axes[2];
    rect.X.Length = axes[3];
    rect.Y.Begin = axes[4];
    rect.Y.End = axes[5];
    rect.Y.Source = axes[6];
    rect.Y.Length = axes[7];
    rect.X.Reversed = _mm_cvtsi128_si32(reversed) != 0;
    rect.Y.Reversed = _mm_cvtsi128_si32(_mm_shuffle_epi32(reversed, 1)) != 0;
    return true;
#else
    const auto within = [](float value, int size) { return value >= 0.0f && value <= static_cast<float>(size); };
    if (!within(corners[4], width) || !within(corners[5], height) || !within(corners[6], width) ||
        !within(corners[7], height))
        return false;
    const auto pixel = [](float coordinate) {
        const float x = (coordinate >= -Far ? std::min(coordinate, Far) : -Far) - 0.5f;
        const int truncated = static_cast<int>(x);
        return truncated + (static_cast<float>(truncated) < x);
    };
    const auto axis = [&](int from, int to, int origin) {
        const int source = static_cast<int>(corners[4 + from]);
        const int span = static_cast<int>(corners[4 + to] - static_cast<float>(source));
        return AxisFrom(source, span, corners[to] < corners[from], pixel(corners[from]), pixel(corners[to]), origin);
    };
    rect.X = axis(0, 2, originX);
    rect.Y = axis(1, 3, originY);
    return true;
#endif
}

bool SameCorners(const TColorRect& c)
{
    return c.TopRight == c.TopLeft && c.BottomRight == c.TopLeft && c.BottomLeft == c.TopLeft;
}

} // namespace

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr std::array<float, 4> NothingVisible = {Infinity, Infinity, -Infinity, -Infinity};

TSDLCanvas::TSDLCanvas(TCustomDevice& device)
    : FDevice(device), FVisible(NothingVisible),
      FRun(std::make_unique_for_overwrite<TRectQuad[]>(InitialQuadCapacity + 1)), FNext(FRun.get()),
      FLast(FRun.get() + InitialQuadCapacity), FLimit(FRun.get())
{
}

TSDLCanvas::~TSDLCanvas()
{
    if (FRenderer)
        FDevice.OnTextureRelease(nullptr);
}

bool TSDLCanvas::Initialize()
{
    if (FRenderer || !FDevice.Renderer())
        return false;
    FRenderer = FDevice.Renderer();
    FDevice.OnTextureRelease([this](SDL_Texture* t) { ForgetTexture(t); });
    GrowVertices(InitialQuadCapacity);
    return true;
}

bool TSDLCanvas::BeginScene()
{
    if (!FRenderer)
        return false;
    if (FSceneDepth++ == 0) {
        RestartRun();
        FRunTexture = nullptr;
        TakeVisibleArea();
        UpdateLimit();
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
    if (--FSceneDepth > 0)
        return;
    Flush();
    FVisible = NothingVisible;
    UpdateLimit();
}

// The run starts again from its first slot, which takes over what the spare slot held: the
// mapping of a selection not drawn yet.
void TSDLCanvas::RestartRun()
{
    FQuads += static_cast<uint64_t>(FNext - FRun.get());
    const TRectQuad spare = *FNext;
    FNext = FRun.get();
    *FNext = spare;
}

void TSDLCanvas::UpdateLimit()
{
    const bool open = FSceneDepth > 0 && FSelectedTexture && FSelectedIsRectangle && FSelectedTexture == FRunTexture &&
                      FRunEffect == TBlendingEffect::Normal && SameCorners(FRunColors) &&
                      FRunColors.TopLeft == ColorWhite;
    FLimit = open ? FLast : FRun.get();
}

void TSDLCanvas::SelectOther(const TAtlasImage* image, int textureIndex)
{
    SDL_Texture* texture = FRenderer && image ? image->Texture(textureIndex) : nullptr;
    FSelectedTexture = texture;
    FSelectedIsRectangle = true;
    FCachedImage = texture ? image : NoImage();
    FCachedIndex = textureIndex;
    if (texture) {
        FSelectedTexels = image->Texels(textureIndex);
        FSelectedWidth = image->Width(textureIndex);
        FSelectedHeight = image->Height(textureIndex);
    }
    UpdateLimit();
}

void TSDLCanvas::UseGeneralMapping(const TAtlasImage* image, TQuad mapping, int textureIndex)
{
    SelectOther(image, textureIndex);
    FSelectedIsRectangle = false;
    FSelectedMapping = mapping;
    FCachedImage = NoImage();
    UpdateLimit();
}

// A plain rectangle whose points and mapping are in the spare slot, visible, and not taken by the
// common turn.
void TSDLCanvas::AppendOther()
{
    if (FSceneDepth == 0 || !FSelectedTexture)
        return;
    OpenRun(TBlendingEffect::Normal, TColorRect::Solid(ColorWhite));
    Append();
}

// The run the selection and these colours and effect belong to: the current one, or a new one
// after the current one is drawn. Room for one more quad is made.
void TSDLCanvas::OpenRun(TBlendingEffect effect, const TColorRect& colors)
{
    if (FSelectedTexture != FRunTexture || effect != FRunEffect || !SameColors(colors, FRunColors)) {
        Flush();
        FRunTexture = FSelectedTexture;
        FRunTexels = FSelectedTexels;
        FRunWidth = FSelectedWidth;
        FRunHeight = FSelectedHeight;
        FRunEffect = effect;
        FRunColors = colors;
    }
    if (FNext == FLast)
        GrowRun();
    UpdateLimit();
}

void TSDLCanvas::TexOtherQuad(TQuad points, TColorRect colors, TBlendingEffect effect)
{
    if (FSceneDepth == 0 || !FSelectedTexture)
        return;
    if (!FSelectedIsRectangle || !IsRectangle(points)) {
        const float xs[4] = {points.TopLeft.X, points.TopRight.X, points.BottomRight.X, points.BottomLeft.X};
        const float ys[4] = {points.TopLeft.Y, points.TopRight.Y, points.BottomRight.Y, points.BottomLeft.Y};
        if (!Overlaps(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
                      *std::max_element(ys, ys + 4)))
            return;
        const TQuad mapping = FSelectedIsRectangle
                                  ? TQuad::FromLTRB(FNext->MapLeft, FNext->MapTop, FNext->MapRight, FNext->MapBottom)
                                  : FSelectedMapping;
        Flush();
        DrawGeneralQuad(points, mapping, colors, effect);
        return;
    }
    if (!Overlaps(points.TopLeft.X, points.TopLeft.Y, points.BottomRight.X, points.BottomRight.Y))
        return;
    FNext->Left = points.TopLeft.X;
    FNext->Top = points.TopLeft.Y;
    FNext->Right = points.BottomRight.X;
    FNext->Bottom = points.BottomRight.Y;
    OpenRun(effect, colors);
    Append();
}

void TSDLCanvas::GrowRun()
{
    const std::size_t used = static_cast<std::size_t>(FNext - FRun.get());
    const std::size_t capacity = static_cast<std::size_t>(FLast - FRun.get()) * 2;
    auto grown = std::make_unique_for_overwrite<TRectQuad[]>(capacity + 1);
    std::copy(FRun.get(), FNext + 1, grown.get());
    FRun = std::move(grown);
    FNext = FRun.get() + used;
    FLast = FRun.get() + capacity;
    UpdateLimit();
}

// The run is drawn and a new one begins, empty.
void TSDLCanvas::Flush()
{
    if (FNext != FRun.get() && FRunTexture) {
        SDL_Surface* target = FRunTexels ? FDevice.SoftwareTarget() : nullptr;
        const bool drew = target && CanComposite(target, FRunEffect) ? CompositeRun(target) : SubmitRun();
        FDrawCalls += drew;
    }
    RestartRun();
}

// The run's quads as vertices with exact texture coordinates, in one call; quads whose mapping
// leaves the texture are left out. False when none is left.
bool TSDLCanvas::SubmitRun()
{
    const std::size_t quads = static_cast<std::size_t>(FNext - FRun.get());
    GrowVertices(quads);
    const std::array<float, 8> size = {static_cast<float>(FRunWidth), static_cast<float>(FRunHeight),
                                       static_cast<float>(FRunWidth), static_cast<float>(FRunHeight),
                                       static_cast<float>(FRunWidth), static_cast<float>(FRunHeight),
                                       static_cast<float>(FRunWidth), static_cast<float>(FRunHeight)};
    const std::array<SDL_Color, 4> colors = {ToSDLColor(FRunColors.TopLeft), ToSDLColor(FRunColors.TopRight),
                                             ToSDLColor(FRunColors.BottomRight), ToSDLColor(FRunColors.BottomLeft)};
    SDL_Vertex* v = FVertices.get();
    for (const TRectQuad* q = FRun.get(); q != FNext; ++q) {
        const TQuad mapping = {{q->MapLeft, q->MapTop}, {q->MapRight, q->MapTop}, {q->MapRight, q->MapBottom},
                               {q->MapLeft, q->MapBottom}};
        std::array<SDL_FPoint, 4> uv;
        if (!ExactTextureCoordinates(mapping, size, uv))
            continue;
        v[0] = {{q->Left, q->Top}, colors[0], uv[0]};
        v[1] = {{q->Right, q->Top}, colors[1], uv[1]};
        v[2] = {{q->Right, q->Bottom}, colors[2], uv[2]};
        v[3] = {{q->Left, q->Bottom}, colors[3], uv[3]};
        v += 4;
    }
    const auto drawn = static_cast<std::size_t>(v - FVertices.get()) / 4;
    SubmitToSDL(FVertices.get(), drawn, FRunTexture, FRunEffect);
    return drawn > 0;
}

// A quad that is not a rectangle, or whose mapping is not, goes to SDL on its own, in its turn.
void TSDLCanvas::DrawGeneralQuad(const TQuad& points, const TQuad& mapping, const TColorRect& colors,
                                 TBlendingEffect effect)
{
    const float w = static_cast<float>(FSelectedWidth);
    const float h = static_cast<float>(FSelectedHeight);
    std::array<SDL_FPoint, 4> uv;
    if (!ExactTextureCoordinates(mapping, {w, h, w, h, w, h, w, h}, uv))
        return;
    const SDL_Vertex vertices[4] = {{{points.TopLeft.X, points.TopLeft.Y}, ToSDLColor(colors.TopLeft), uv[0]},
                                    {{points.TopRight.X, points.TopRight.Y}, ToSDLColor(colors.TopRight), uv[1]},
                                    {{points.BottomRight.X, points.BottomRight.Y}, ToSDLColor(colors.BottomRight), uv[2]},
                                    {{points.BottomLeft.X, points.BottomLeft.Y}, ToSDLColor(colors.BottomLeft), uv[3]}};
    SubmitToSDL(vertices, 1, FSelectedTexture, effect);
    ++FDrawCalls;
    ++FQuads;
    // On SDL's software renderer, whatever the canvas composites next goes over it.
    SDL_RenderFlush(FRenderer);
}

void TSDLCanvas::SubmitToSDL(const SDL_Vertex* vertices, std::size_t quadCount, SDL_Texture* texture,
                             TBlendingEffect effect)
{
    if (quadCount == 0)
        return;
    GrowVertices(quadCount);
    SDL_SetTextureBlendMode(texture, ToSDLBlendMode(effect));
    SDL_RenderGeometry(FRenderer, texture, vertices, static_cast<int>(quadCount * 4), FIndices.data(),
                       static_cast<int>(quadCount * 6));
}

// SDL's blitters divide by 256 and truncate, and its software renderer takes no custom blend mode,
// so on it the canvas draws into the target's pixels itself: 32-bit pixels with the usual channel
// order (what SDL gives a window on X11, and what a surface device is given), one renderer pixel to
// a target pixel, one colour at every corner, and effects that are compositing rather than
// arithmetic.
bool TSDLCanvas::CanComposite(SDL_Surface* target, TBlendingEffect effect) const
{
    const SDL_PixelFormat* format = target->format;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(FRenderer, &scaleX, &scaleY);
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x000000FFu && (format->Amask == 0 || format->Amask == 0xFF000000u) &&
           !SDL_MUSTLOCK(target) && scaleX == 1.0f && scaleY == 1.0f && SameCorners(FRunColors) &&
           (effect == TBlendingEffect::Normal || effect == TBlendingEffect::None);
}

// What SDL has queued so far (the background first of all) is drawn before the run. False when
// no quad of it could be drawn.
bool TSDLCanvas::CompositeRun(SDL_Surface* target)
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
            return false;
    }
    const SDL_Rect whole = {0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&area, &whole, &area))
        return false;
    const TPixelBounds bounds = {area.x, area.y, area.x + area.w, area.y + area.h};
    const TPixels pixels = {static_cast<uint32_t*>(target->pixels), target->pitch / 4};
    const TTexels texels = {FRunTexels, FRunWidth, FRunHeight};
    const bool targetHasAlpha = target->format->Amask != 0;
    const TCompositing compositing =
        FRunEffect == TBlendingEffect::None ? TCompositing::Replace : TCompositing::SourceOver;
    bool drew = false;
    TTexturedRect rect;
    rect.Modulation = FRunColors.TopLeft;
    // Copied, so that they stay in registers across the calls.
    const int width = FRunWidth;
    const int height = FRunHeight;
    const TRectQuad* const end = FNext;
    for (const TRectQuad* q = FRun.get(); q != end; ++q) {
        float corners[8];
        static_assert(sizeof corners == sizeof *q);
        std::memcpy(corners, q, sizeof corners);
        if (!TexturedRectOf(corners, width, height, viewport.x, viewport.y, rect))
            continue;
        CompositeRect(pixels, targetHasAlpha, bounds, texels, rect, compositing);
        drew = true;
    }
    return drew;
}

void TSDLCanvas::ForgetTexture(SDL_Texture* texture)
{
    if (texture == FRunTexture) {
        Flush();
        FRunTexture = nullptr;
        FRunTexels = nullptr;
    }
    if (texture == FSelectedTexture) {
        FSelectedTexture = nullptr;
        FCachedImage = NoImage();
    }
    UpdateLimit();
}

// Room for the vertices and indices of `quadCount` quads.
void TSDLCanvas::GrowVertices(std::size_t quadCount)
{
    if (quadCount * 4 > FVertexCapacity) {
        FVertexCapacity = std::max(quadCount * 4, FVertexCapacity * 2);
        FVertices = std::make_unique_for_overwrite<SDL_Vertex[]>(FVertexCapacity);
    }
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
