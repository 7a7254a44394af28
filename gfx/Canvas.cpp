#include "gfx/Canvas.hpp"

#include "gfx/AtlasImage.hpp"
#include "gfx/Device.hpp"
#include "gfx/SDLCanvas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <climits>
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

// The texture's width and height for each coordinate of a quad's four corners, as
// ExactTextureCoordinates takes them.
std::array<float, 8> SizeOfEachCoordinate(int width, int height)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    return {w, h, w, h, w, h, w, h};
}

bool SameCorners(const TColorRect& c)
{
    return c.TopRight == c.TopLeft && c.BottomRight == c.TopLeft && c.BottomLeft == c.TopLeft;
}

} // namespace

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr TBox NothingVisible = {Infinity, Infinity, -Infinity, -Infinity};

TSDLCanvas::TSDLCanvas(TCustomDevice& device)
    : FDevice(device), FVisible(NothingVisible),
      FRun(std::make_unique_for_overwrite<TRectQuad[]>(InitialQuadCapacity)), FNext(FRun.get()),
      FEnd(FRun.get() + InitialQuadCapacity), FLimit(FRun.get())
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
    GrowIndices(InitialQuadCapacity);
    return true;
}

bool TSDLCanvas::BeginScene()
{
    if (!FRenderer)
        return false;
    if (FSceneDepth++ == 0) {
        Flush();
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
    if (FView.IsIdentity()) {
        FVisible = {left, top, right, bottom};
        return;
    }
    if (!FView.IsValid()) {
        FVisible = NothingVisible;
        return;
    }
    // In picture pixels, a pixel more on every side: the comparisons are strict.
    const auto picture = [this](float target, int32_t origin) {
        return (static_cast<double>(target) - origin) * FView.ZoomDen / FView.ZoomNum;
    };
    FVisible = {static_cast<float>(std::floor(picture(left, FView.OriginX)) - 1),
                static_cast<float>(std::floor(picture(top, FView.OriginY)) - 1),
                static_cast<float>(std::ceil(picture(right, FView.OriginX)) + 1),
                static_cast<float>(std::ceil(picture(bottom, FView.OriginY)) + 1)};
}

void TSDLCanvas::SetView(const TView& view)
{
    if (view == FView)
        return;
    Flush();
    FView = view;
    if (FSceneDepth > 0)
        TakeVisibleArea();
}

// Where a picture point lies in canvas units through the view, for SDL: moved by the part of a
// target pixel that puts each pixel centre inside the picture pixel the view gives it (half a
// picture pixel or half a target pixel, whichever is less, before the point), so that a GPU's
// nearest texel is the right one whatever its rounding.
TPoint2f TSDLCanvas::ToTarget(float x, float y) const
{
    if (FView.IsIdentity())
        return {x, y};
    const double num = FView.ZoomNum;
    const double den = FView.ZoomDen;
    const double inside = 0.5 * std::min(1.0, den / num);
    const auto place = [&](float p, int32_t origin) {
        return static_cast<float>((p - inside) * num / den + origin + 0.5);
    };
    return {place(x, FView.OriginX), place(y, FView.OriginY)};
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

void TSDLCanvas::UpdateLimit()
{
    const bool open = FSceneDepth > 0 && FSelectedTexture && FSelectedIsRectangle && FSelectedTexture == FRunTexture &&
                      FRunEffect == TBlendingEffect::Normal && SameCorners(FRunColors) &&
                      FRunColors.TopLeft == ColorWhite;
    FLimit = open ? FEnd : FRun.get();
}

void TSDLCanvas::SelectOther(const TAtlasImage* image, int textureIndex)
{
    SDL_Texture* texture = FRenderer && image ? image->Texture(textureIndex) : nullptr;
    FSelectedTexture = texture;
    FSelectedIsRectangle = true;
    FCachedImage = texture && textureIndex == 0 ? image : NoImage();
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

// A plain, visible rectangle that the common turn did not take: its quad is built here, out of the
// common turn.
void TSDLCanvas::AppendOther(float x0, float y0, float x1, float y1)
{
    TexOtherQuad(TQuad::FromLTRB(x0, y0, x1, y1), TColorRect::Solid(ColorWhite), TBlendingEffect::Normal);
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
    if (FNext == FEnd)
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
        const TBox& box = FSelectedBox;
        const TQuad mapping = FSelectedIsRectangle ? TQuad::FromLTRB(box.Left, box.Top, box.Right, box.Bottom)
                                                   : FSelectedMapping;
        Flush();
        DrawGeneralQuad(points, mapping, colors, effect);
        return;
    }
    if (!Overlaps(points.TopLeft.X, points.TopLeft.Y, points.BottomRight.X, points.BottomRight.Y))
        return;
    OpenRun(effect, colors);
    *FNext++ = {{points.TopLeft.X, points.TopLeft.Y, points.BottomRight.X, points.BottomRight.Y}, FSelectedBox};
}

void TSDLCanvas::GrowRun()
{
    const std::size_t used = static_cast<std::size_t>(FNext - FRun.get());
    const std::size_t capacity = static_cast<std::size_t>(FEnd - FRun.get()) * 2;
    auto grown = std::make_unique_for_overwrite<TRectQuad[]>(capacity);
    std::copy(FRun.get(), FNext, grown.get());
    FRun = std::move(grown);
    FNext = FRun.get() + used;
    FEnd = FRun.get() + capacity;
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
    FQuads += static_cast<uint64_t>(FNext - FRun.get());
    FNext = FRun.get();
}

// The run's quads as vertices with exact texture coordinates, in one call; quads whose mapping
// leaves the texture are left out. False when none is left.
bool TSDLCanvas::SubmitRun()
{
    const std::size_t quads = static_cast<std::size_t>(FNext - FRun.get());
    GrowVertices(quads);
    const std::array<float, 8> size = SizeOfEachCoordinate(FRunWidth, FRunHeight);
    const std::array<SDL_Color, 4> colors = {ToSDLColor(FRunColors.TopLeft), ToSDLColor(FRunColors.TopRight),
                                             ToSDLColor(FRunColors.BottomRight), ToSDLColor(FRunColors.BottomLeft)};
    SDL_Vertex* v = FVertices.get();
    for (const TRectQuad* q = FRun.get(); q != FNext; ++q) {
        const TBox& m = q->Mapping;
        const TQuad mapping = TQuad::FromLTRB(m.Left, m.Top, m.Right, m.Bottom);
        std::array<SDL_FPoint, 4> uv;
        if (!ExactTextureCoordinates(mapping, size, uv))
            continue;
        const TBox& p = q->Points;
        if (FView.IsIdentity()) {
            v[0] = {{p.Left, p.Top}, colors[0], uv[0]};
            v[1] = {{p.Right, p.Top}, colors[1], uv[1]};
            v[2] = {{p.Right, p.Bottom}, colors[2], uv[2]};
            v[3] = {{p.Left, p.Bottom}, colors[3], uv[3]};
        } else {
            const TPoint2f topLeft = ToTarget(p.Left, p.Top);
            const TPoint2f bottomRight = ToTarget(p.Right, p.Bottom);
            v[0] = {{topLeft.X, topLeft.Y}, colors[0], uv[0]};
            v[1] = {{bottomRight.X, topLeft.Y}, colors[1], uv[1]};
            v[2] = {{bottomRight.X, bottomRight.Y}, colors[2], uv[2]};
            v[3] = {{topLeft.X, bottomRight.Y}, colors[3], uv[3]};
        }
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
    std::array<SDL_FPoint, 4> uv;
    if (!ExactTextureCoordinates(mapping, SizeOfEachCoordinate(FSelectedWidth, FSelectedHeight), uv))
        return;
    const auto vertex = [this](TPoint2f p, uint32_t colour, SDL_FPoint texture) {
        const TPoint2f at = ToTarget(p.X, p.Y);
        return SDL_Vertex{{at.X, at.Y}, ToSDLColor(colour), texture};
    };
    const SDL_Vertex vertices[4] = {vertex(points.TopLeft, colors.TopLeft, uv[0]),
                                    vertex(points.TopRight, colors.TopRight, uv[1]),
                                    vertex(points.BottomRight, colors.BottomRight, uv[2]),
                                    vertex(points.BottomLeft, colors.BottomLeft, uv[3])};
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
    GrowIndices(quadCount);
    SDL_SetTextureBlendMode(texture, ToSDLBlendMode(effect));
    // A clipped view cuts the picture with SDL's clip rectangle for the call, within the caller's.
    const bool clipped = FView.IsClipped();
    const bool hadClip = SDL_RenderIsClipEnabled(FRenderer);
    SDL_Rect before{};
    if (clipped) {
        SDL_RenderGetClipRect(FRenderer, &before);
        SDL_Rect clip = PictureClip({0, 0, 0, 0});
        if (hadClip && !SDL_IntersectRect(&clip, &before, &clip))
            return;
        SDL_RenderSetClipRect(FRenderer, &clip);
    }
    SDL_RenderGeometry(FRenderer, texture, vertices, static_cast<int>(quadCount * 4), FIndices.data(),
                       static_cast<int>(quadCount * 6));
    if (clipped)
        SDL_RenderSetClipRect(FRenderer, hadClip ? &before : nullptr);
}

// The target pixels, from `viewport`'s origin, that show the view's clipped picture.
SDL_Rect TSDLCanvas::PictureClip(const SDL_Rect& viewport) const
{
    const auto first = [&](int64_t picture, int32_t origin, int32_t offset) {
        return static_cast<int>(std::clamp<int64_t>(FirstTargetAt(picture, origin, FView) + offset, INT_MIN / 2, INT_MAX / 2));
    };
    const int64_t width = FView.ClipWidth > 0 ? FView.ClipWidth : int64_t{1} << 40;
    const int64_t height = FView.ClipHeight > 0 ? FView.ClipHeight : int64_t{1} << 40;
    const int left = first(FView.ClipWidth > 0 ? 0 : -(int64_t{1} << 40), FView.OriginX, viewport.x);
    const int top = first(FView.ClipHeight > 0 ? 0 : -(int64_t{1} << 40), FView.OriginY, viewport.y);
    const int right = first(width, FView.OriginX, viewport.x);
    const int bottom = first(height, FView.OriginY, viewport.y);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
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
           (effect == TBlendingEffect::Normal || effect == TBlendingEffect::None || effect == TBlendingEffect::QtPixmap ||
            effect == TBlendingEffect::QtSolid);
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
    if (FView.IsClipped()) {
        const SDL_Rect picture = PictureClip(viewport);
        if (!SDL_IntersectRect(&area, &picture, &area))
            return false;
    }
    const TPixelBounds bounds = {area.x, area.y, area.x + area.w, area.y + area.h};
    const TPixels pixels = {static_cast<uint32_t*>(target->pixels), target->pitch / 4};
    const TTexels texels = {FRunTexels, FRunWidth, FRunHeight};
    const bool targetHasAlpha = target->format->Amask != 0;
    const TCompositing compositing = FRunEffect == TBlendingEffect::None       ? TCompositing::Replace
                                     : FRunEffect == TBlendingEffect::QtPixmap ? TCompositing::QtPixmap
                                     : FRunEffect == TBlendingEffect::QtSolid  ? TCompositing::QtSolid
                                                                               : TCompositing::SourceOver;
    const std::size_t quads = static_cast<std::size_t>(FNext - FRun.get());
    if (FView.ZoomNum != FView.ZoomDen)
        return CompositeViewedQuads(pixels, targetHasAlpha, bounds, texels, FView, viewport.x + FView.OriginX,
                                    viewport.y + FView.OriginY, FRun.get(), quads, FRunColors.TopLeft,
                                    compositing) > 0;
    return CompositeQuads(pixels, targetHasAlpha, bounds, texels, viewport.x + FView.OriginX, viewport.y + FView.OriginY, FRun.get(), quads,
                          FRunColors.TopLeft, compositing) > 0;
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

// Room for the vertices of `quadCount` quads; what they held is not kept.
void TSDLCanvas::GrowVertices(std::size_t quadCount)
{
    if (quadCount * 4 > FVertexCapacity) {
        FVertexCapacity = std::max(quadCount * 4, FVertexCapacity * 2);
        FVertices = std::make_unique_for_overwrite<SDL_Vertex[]>(FVertexCapacity);
    }
}

// Indices for `quadCount` quads.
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
