#pragma once
// The canvas over an SDL renderer. Quads are gathered into one run per texture and blending
// effect; at the end of the run it is one SDL_RenderGeometry call, or, on SDL's software
// renderer, composited into the target's pixels by the canvas itself.
//
// UseImagePx and TexQuad run once per tile of a map: their common case is written here, inline,
// so that a caller that knows it holds this canvas (the map control does) calls it without
// virtual dispatch, and their rare cases are functions of their own.

#include "gfx/Canvas.hpp"
#include "gfx/Compositor.hpp"

#include <SDL.h>

#include <bit>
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
    inline void UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex) override;
    // Outside a scene nothing is drawn. An axis-aligned quad shows, in each target pixel, the
    // texel of the mapping that the pixel's centre falls on. On SDL's software renderer the canvas
    // draws such quads itself, compositing exactly (see Compositor.hpp); other quads go to SDL,
    // whose software renderer takes every axis-aligned quad for a plain copy, possibly flipped or
    // mirrored: a mapping turned a quarter is drawn flipped there.
    inline void TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect) override;
    // A view that is not valid (View.hpp) draws nothing until the next one. On SDL's software
    // renderer the canvas composites through the view exactly; on other renderers the vertices
    // are placed so that every target pixel's centre falls inside the texel of its picture pixel.
    void SetView(const TView& view) override;

    // Runs of quads drawn since Initialize: SDL_RenderGeometry calls, or runs composited here.
    uint64_t DrawCallCount() const { return FDrawCalls; }
    // Quads taken into runs since Initialize: those not left out as invisible.
    uint64_t QuadCount() const { return FQuads + static_cast<uint64_t>(FNext - FRun.get()); }

private:
    // Whether the quad is a rectangle with its corners in TQuad's order, compared bit for bit so
    // that a quad built from four numbers is seen to be one without a look at run time.
    static bool IsRectangle(const TQuad& q)
    {
        return std::bit_cast<uint32_t>(q.TopLeft.Y) == std::bit_cast<uint32_t>(q.TopRight.Y) &&
               std::bit_cast<uint32_t>(q.BottomRight.Y) == std::bit_cast<uint32_t>(q.BottomLeft.Y) &&
               std::bit_cast<uint32_t>(q.TopLeft.X) == std::bit_cast<uint32_t>(q.BottomLeft.X) &&
               std::bit_cast<uint32_t>(q.TopRight.X) == std::bit_cast<uint32_t>(q.BottomRight.X);
    }
    // A copy made corner by corner, so that the caller's quad need not be in memory: only the rare
    // case that passes a quad on pays for building one.
    static TQuad Copy(const TQuad& q)
    {
        return {{q.TopLeft.X, q.TopLeft.Y}, {q.TopRight.X, q.TopRight.Y}, {q.BottomRight.X, q.BottomRight.Y},
                {q.BottomLeft.X, q.BottomLeft.Y}};
    }
    // Whether a rectangle from (x0, y0) to (x1, y1), in either order, reaches into the visible area.
    // The bottom and right edges are asked first: a map is shown from its top-left corner, and most
    // of what is not seen lies below and to the right.
    bool Overlaps(float x0, float y0, float x1, float y1) const
    {
        return (y0 < FVisible.Bottom || y1 < FVisible.Bottom) && (x0 < FVisible.Right || x1 < FVisible.Right) &&
               (y0 > FVisible.Top || y1 > FVisible.Top) && (x0 > FVisible.Left || x1 > FVisible.Left);
    }

    // The value, which the compiler must take to be made here: a rectangle built of it is not built
    // before the visibility test, for every quad, most of which are not drawn.
    static float BuiltHere(float value)
    {
#if defined(__GNUC__) && defined(__SSE2__)
        asm("" : "+x"(value));
#endif
        return value;
    }

    // A value no image pointer has, the canvas being no image: no call matches it.
    const TAtlasImage* NoImage() const { return reinterpret_cast<const TAtlasImage*>(this); }

    // The rare turns. The quads they take are copies made in the rare turn itself.
    [[gnu::noinline]] void SelectOther(const TAtlasImage* image, int textureIndex);
    [[gnu::noinline]] void UseGeneralMapping(const TAtlasImage* image, TQuad mapping, int textureIndex);
    [[gnu::noinline]] void AppendOther(float x0, float y0, float x1, float y1);
    [[gnu::noinline]] void TexOtherQuad(TQuad points, TColorRect colors, TBlendingEffect effect);
    void OpenRun(TBlendingEffect effect, const TColorRect& colors);
    void UpdateLimit();
    void TakeVisibleArea();
    void Flush();
    void DrawGeneralQuad(const TQuad& points, const TQuad& mapping, const TColorRect& colors, TBlendingEffect effect);
    TPoint2f ToTarget(float x, float y) const;
    SDL_Rect PictureClip(const SDL_Rect& viewport) const;
    void SubmitToSDL(const SDL_Vertex* vertices, std::size_t quadCount, SDL_Texture* texture, TBlendingEffect effect);
    bool SubmitRun();
    bool CanComposite(SDL_Surface* target, TBlendingEffect effect) const;
    bool CompositeRun(SDL_Surface* target);
    void GrowRun();
    void GrowVertices(std::size_t quadCount);
    void GrowIndices(std::size_t quadCount);
    void ForgetTexture(SDL_Texture* texture);

    TCustomDevice& FDevice;
    SDL_Renderer* FRenderer = nullptr;
    int FSceneDepth = 0;
    TView FView;
    // The part of the picture that lands on the target through the view; empty outside a scene,
    // so that nothing passes.
    TBox FVisible;

    // What UseImagePx selected: a texture (null: nothing) with its texels and size, and the
    // mapping: its corners in FSelectedBox while it is a rectangle, all four in FSelectedMapping
    // otherwise.
    SDL_Texture* FSelectedTexture = nullptr;
    const uint32_t* FSelectedTexels = nullptr;
    int FSelectedWidth = 0;
    int FSelectedHeight = 0;
    bool FSelectedIsRectangle = true;
    TBox FSelectedBox;
    TQuad FSelectedMapping;
    // The image of the selection while it is texture 0 of the image and its mapping a rectangle, so
    // that selecting it again needs nothing but the mapping written; NoImage() otherwise.
    const TAtlasImage* FCachedImage = NoImage();

    // The run: quads of one texture, effect and set of corner colours, drawn in one go.
    SDL_Texture* FRunTexture = nullptr;
    const uint32_t* FRunTexels = nullptr;
    int FRunWidth = 0;
    int FRunHeight = 0;
    TBlendingEffect FRunEffect = TBlendingEffect::Normal;
    TColorRect FRunColors = TColorRect::Solid(ColorWhite);
    std::unique_ptr<TRectQuad[]> FRun;
    TRectQuad* FNext = nullptr;
    TRectQuad* FEnd = nullptr;
    // A plain quad (white corners, Normal) of a rectangular selection joins the run in the
    // common turn while FNext is below FLimit: FEnd when the selection is the run's texture, the
    // run is plain and a scene is open; the run's first slot otherwise, so that every other case
    // takes the rare turn.
    TRectQuad* FLimit = nullptr;

    // Vertices for SDL_RenderGeometry, written from the run when it goes to SDL. Left
    // uninitialised where unused.
    std::unique_ptr<SDL_Vertex[]> FVertices;
    std::size_t FVertexCapacity = 0;
    // Always the same pattern, two triangles per quad; it only grows, never rewritten.
    std::vector<int> FIndices;
    uint64_t FDrawCalls = 0;
    uint64_t FQuads = 0;
};

// Texture 0 of the image last selected, with another rectangle: only the rectangle is written.
inline void TSDLCanvas::UseImagePx(const TAtlasImage* image, const TQuad& mapping, int textureIndex)
{
    if (!IsRectangle(mapping)) [[unlikely]]
        return UseGeneralMapping(image, Copy(mapping), textureIndex);
    FSelectedBox = {mapping.TopLeft.X, mapping.TopLeft.Y, mapping.BottomRight.X, mapping.BottomRight.Y};
    if (image != FCachedImage || textureIndex != 0) [[unlikely]]
        SelectOther(image, textureIndex);
}

// The visibility test comes before anything else is looked at: most quads of a large map are not
// visible, and cost no more.
inline void TSDLCanvas::TexQuad(const TQuad& points, const TColorRect& colors, TBlendingEffect effect)
{
    const bool plain = effect == TBlendingEffect::Normal && colors.TopLeft == ColorWhite &&
                       colors.TopRight == ColorWhite && colors.BottomRight == ColorWhite &&
                       colors.BottomLeft == ColorWhite;
    if (!plain || !IsRectangle(points)) [[unlikely]]
        return TexOtherQuad(Copy(points), colors, effect);
    const float x0 = points.TopLeft.X;
    const float y0 = points.TopLeft.Y;
    const float x1 = points.BottomRight.X;
    const float y1 = points.BottomRight.Y;
    if (!Overlaps(x0, y0, x1, y1))
        return;
    if (FNext >= FLimit) [[unlikely]]
        return AppendOther(x0, y0, x1, y1);
    FNext->Points = {BuiltHere(x0), y0, x1, y1};
    FNext->Mapping = FSelectedBox;
    ++FNext;
}

} // namespace gfx
