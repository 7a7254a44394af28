#include "gfx/Compositor.hpp"

#include "gfx/QtRaster.hpp"
#include "gfx/View.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;

// One axis of a rectangle: target pixels [Begin, End) show texels [Source, Source + Length),
// in reverse order when `Reversed`; a length other than End - Begin is stretched or shrunk.
struct TAxisMapping {
    int Begin = 0;
    int End = 0;
    int Source = 0;
    int Length = 0;
    bool Reversed = false;
};

struct TTexturedRect {
    TAxisMapping X;
    TAxisMapping Y;
    // Every texel is multiplied by it channel by channel first, rounded; white leaves it as it is.
    uint32_t Modulation = 0xFFFFFFFFu;
};

// x / 255 rounded to nearest, for x up to 255 x 255: such a quotient never lies halfway.
inline uint32_t Div255(uint32_t x)
{
    return (x + 127) / 255;
}

inline uint32_t Channel(uint32_t pixel, int shift)
{
    return (pixel >> shift) & 0xFFu;
}

// Source-over where the target is opaque: each channel is (s x a + t x (255 - a)) / 255.
inline uint32_t OverOpaque(uint32_t s, uint32_t t, uint32_t a)
{
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        result |= Div255(Channel(s, shift) * a + Channel(t, shift) * (255 - a)) << shift;
    return result;
}

// Source-over where the target is translucent. In units of 1/255 the result's alpha is
// a x 255 + ta x (255 - a), and each colour times it is s x a x 255 + t x ta x (255 - a).
inline uint32_t OverTranslucent(uint32_t s, uint32_t t, uint32_t a, uint32_t ta)
{
    const uint32_t alpha255 = a * 255 + ta * (255 - a);
    uint32_t result = Div255(alpha255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t weighted = Channel(s, shift) * a * 255 + Channel(t, shift) * ta * (255 - a);
        result |= (2 * weighted + alpha255) / (2 * alpha255) << shift;
    }
    return result;
}

template <bool TargetHasAlpha>
inline uint32_t Over(uint32_t s, uint32_t t)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return t;
    const uint32_t ta = TargetHasAlpha ? t >> 24 : 255;
    if (ta == 255)
        return OverOpaque(s, t, a);
    if (ta == 0)
        return s;
    return OverTranslucent(s, t, a, ta);
}

inline uint32_t Modulate(uint32_t texel, uint32_t colour)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= Div255(Channel(texel, shift) * Channel(colour, shift)) << shift;
    return result;
}

// The texel a target pixel's centre falls on: pixel i of n covers (i + 1/2) x Length / n texels.
inline int TexelAt(const TAxisMapping& m, int pixel)
{
    const int64_t i = pixel - m.Begin;
    const int64_t n = int64_t{m.End} - m.Begin;
    const int64_t offset = n == m.Length ? i : (2 * i + 1) * m.Length / (2 * n);
    return static_cast<int>(m.Reversed ? m.Source + m.Length - 1 - offset : m.Source + offset);
}

#if defined(__SSE2__)
// Source-over of four texels on four opaque target pixels at once, in 16-bit lanes: each channel
// (s x a + t x (255 - a)) rounded over 255 as (x + 128 + ((x + 128) >> 8)) >> 8, which equals
// Div255 for every x up to 255 x 255; alpha comes out 255.
inline __m128i OverOpaque4(__m128i s, __m128i t)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    __m128i alpha = _mm_srli_epi32(s, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const auto blend = [&](__m128i s16, __m128i t16, __m128i a16) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s16, a16), _mm_mullo_epi16(t16, _mm_sub_epi16(full, a16)));
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i low = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi32(alpha, alpha));
    const __m128i high = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi32(alpha, alpha));
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// Source-over of a row of texels (read backwards when `step` is -1) onto target pixels, four at a
// time where the target pixels are opaque (always, for a target without alpha); returns how
// many pixels it left for the pixel-by-pixel loop, at the row's end.
template <bool TargetHasAlpha>
int OverRowFour(const uint32_t* texel, int step, uint32_t* row, int count)
{
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int done = 0;
    for (; done + 4 <= count; done += 4, texel += 4 * step) {
        __m128i s = step > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel))
                             : _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texel - 3)), 0x1B);
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + done), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), _mm_setzero_si128())) == 0xFFFF)
            continue;
        __m128i* target = reinterpret_cast<__m128i*>(row + done);
        const __m128i t = _mm_loadu_si128(target);
        if (TargetHasAlpha &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(t, alphaMask), alphaMask)) != 0xFFFF)
            break;
        _mm_storeu_si128(target, OverOpaque4(s, t));
    }
    return done;
}
#endif

using TRowFour = int (*)(const uint32_t* texel, int step, uint32_t* row, int count);

#if defined(__SSE2__)
// Four texels of a pixmap (no constant alpha) over four opaque target pixels with Qt's arithmetic
// (QtRaster.hpp), eight channels at a time in 16-bit lanes. Over an opaque pixel Qt's 16-bit chain
// (texel premultiplied to 8 bits and widened, the target's channel widened and multiplied by 65535
// less the texel's widened alpha, divided by 65535 as Qt rounds it, the sum narrowed to 8 bits)
// comes to the texel's premultiplied channel plus the target's times 255 less the texel's alpha
// divided by 255, rounded to nearest, for every texel and target channel (all 2^24 cases
// compared); the sum never passes 255. The result is opaque.
inline __m128i QtPixmapOverOpaque4(__m128i s, __m128i t)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi16(0xFF);
    const auto twoPixels = [&](__m128i s8, __m128i t8) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s8, 0xFF), 0xFF);
        const __m128i m = _mm_mullo_epi16(s8, a);
        const __m128i p = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), half), 8);
        const __m128i k = _mm_add_epi16(_mm_mullo_epi16(t8, _mm_sub_epi16(full, a)), half);
        return _mm_add_epi16(p, _mm_srli_epi16(_mm_add_epi16(k, _mm_srli_epi16(k, 8)), 8));
    };
    const __m128i low = twoPixels(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero));
    const __m128i high = twoPixels(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero));
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// A row of a pixmap's texels (read backwards when `step` is -1) over target pixels, four at a time:
// opaque texels copied; over four opaque pixels (always, for a target without alpha) empty texels
// leave them as they are and translucent ones are blended together; over four empty pixels
// translucent texels are looked up (qt::PixmapOverEmpty); of four pixels of both kinds or
// translucent ones, the opaque ones are blended together and the others one at a time. Returns
// how many pixels it did.
template <bool TargetHasAlpha>
int QtPixmapRowFour(const uint32_t* texel, int step, uint32_t* row, int count)
{
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int done = 0;
    for (; done + 4 <= count; done += 4, texel += 4 * step) {
        const __m128i s = step > 0 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel))
                                   : _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(texel - 3)), 0x1B);
        __m128i* target = reinterpret_cast<__m128i*>(row + done);
        const __m128i alphas = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(target, s);
            continue;
        }
        __m128i t = _mm_loadu_si128(target);
        if (TargetHasAlpha) {
            const __m128i targetAlphas = _mm_and_si128(t, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(targetAlphas, _mm_setzero_si128())) == 0xFFFF) {
                // Over empty pixels: opaque texels copied, empty ones empty, translucent ones looked up.
                const __m128i opaqueTexels = _mm_cmpeq_epi32(alphas, alphaMask);
                const __m128i emptyTexels = _mm_cmpeq_epi32(alphas, _mm_setzero_si128());
                const int translucent = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(opaqueTexels, emptyTexels))) & 0xF;
                if (translucent == 0) {
                    _mm_storeu_si128(target, _mm_and_si128(s, opaqueTexels));
                    continue;
                }
                alignas(16) uint32_t texels[4], results[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(texels), s);
                _mm_store_si128(reinterpret_cast<__m128i*>(results), _mm_and_si128(s, opaqueTexels));
                for (int i = 0; i < 4; ++i)
                    if (translucent >> i & 1)
                        results[i] = qt::PixmapOverEmpty(texels[i]);
                _mm_storeu_si128(target, _mm_load_si128(reinterpret_cast<const __m128i*>(results)));
                continue;
            }
            const int opaque = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(targetAlphas, alphaMask)));
            if (opaque != 0xF) {
                // The opaque pixels' results together, the others' one at a time.
                alignas(16) uint32_t texels[4], pixels[4], results[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(texels), s);
                _mm_store_si128(reinterpret_cast<__m128i*>(pixels), t);
                _mm_store_si128(reinterpret_cast<__m128i*>(results), QtPixmapOverOpaque4(s, _mm_or_si128(t, alphaMask)));
                for (int i = 0; i < 4; ++i) {
                    if (opaque >> i & 1)
                        continue;
                    const uint32_t a = texels[i] >> 24;
                    if (pixels[i] >> 24 == 0)
                        results[i] = a == 0 ? 0 : a == 255 ? texels[i] : qt::PixmapOverEmpty(texels[i]);
                    else
                        results[i] = qt::PixmapOver(texels[i], pixels[i], 255);
                }
                _mm_storeu_si128(target, _mm_load_si128(reinterpret_cast<const __m128i*>(results)));
                continue;
            }
        } else {
            t = _mm_or_si128(t, alphaMask);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF)
            continue;
        _mm_storeu_si128(target, QtPixmapOverOpaque4(s, t));
    }
    return done;
}
#endif

// Every pixel of [x0, x1) x [y0, y1) becomes compose(texel, pixel); where FourAtATime is given, a
// row of a rectangle drawn one texel to a pixel goes through it first.
template <TRowFour FourAtATime = nullptr, typename Compose>
void DrawRows(const TPixels& target, const TTexels& texels, const TTexturedRect& rect, int x0, int x1, int y0,
              int y1, Compose compose)
{
    const bool oneToOne = rect.X.End - rect.X.Begin == rect.X.Length;
    const int step = rect.X.Reversed ? -1 : 1;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* source = texels.Data + static_cast<std::ptrdiff_t>(TexelAt(rect.Y, y)) * texels.Width;
        uint32_t* row = target.Data + static_cast<std::ptrdiff_t>(y) * target.Pitch;
        if (oneToOne) {
            const uint32_t* texel = source + TexelAt(rect.X, x0);
            int x = x0;
            if constexpr (FourAtATime != nullptr) {
                const int done = FourAtATime(texel, step, row + x0, x1 - x0);
                x += done;
                texel += done * step;
            }
            for (; x < x1; ++x, texel += step)
                row[x] = compose(*texel, row[x]);
        } else {
            for (int x = x0; x < x1; ++x)
                row[x] = compose(source[TexelAt(rect.X, x)], row[x]);
        }
    }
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

// The rectangle of a run's quad: the texels as SDL's software renderer finds them from exact
// texture coordinates (first from the first corner, extent from the second, truncated), the target
// pixels by their centres. A mapping that runs backwards on an axis starts at its far texel and is
// read in reverse, and so are positions that run backwards; both at once read forwards. False when
// the mapping leaves the texture.
[[gnu::always_inline]] inline bool TexturedRectOf(const TRectQuad& quad, int width, int height, int originX, int originY,
                                                  TTexturedRect& rect)
{
#if defined(__SSE2__)
    const __m128 points = _mm_loadu_ps(&quad.Points.Left);
    const __m128 mapping = _mm_loadu_ps(&quad.Mapping.Left);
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
    const TBox& m = quad.Mapping;
    const TBox& p = quad.Points;
    if (!within(m.Left, width) || !within(m.Top, height) || !within(m.Right, width) || !within(m.Bottom, height))
        return false;
    const auto pixel = [](float coordinate) {
        const float x = (coordinate >= -Far ? std::min(coordinate, Far) : -Far) - 0.5f;
        const int truncated = static_cast<int>(x);
        return truncated + (static_cast<float>(truncated) < x);
    };
    const auto axis = [&](float from, float to, float mapFrom, float mapTo, int origin) {
        const int source = static_cast<int>(mapFrom);
        const int span = static_cast<int>(mapTo - static_cast<float>(source));
        return AxisFrom(source, span, to < from, pixel(from), pixel(to), origin);
    };
    rect.X = axis(p.Left, p.Right, m.Left, m.Right, originX);
    rect.Y = axis(p.Top, p.Bottom, m.Top, m.Bottom, originY);
    return true;
#endif
}

// One pixel put over another, as CompositeRect does it.
uint32_t SourceOver(uint32_t source, uint32_t target, bool targetHasAlpha)
{
    return targetHasAlpha ? Over<true>(source, target) : Over<false>(source, target);
}

// A target without alpha counts as opaque, and stays so.
inline uint32_t AsTarget(uint32_t pixel, bool targetHasAlpha)
{
    return targetHasAlpha ? pixel : pixel | 0xFF000000u;
}

// The premultiplied colour a modulation carries as a straight one.
uint32_t PremultipliedOf(uint32_t straight)
{
    const uint32_t a = straight >> 24;
    uint32_t result = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= qt::Premultiply8((straight >> shift) & 0xFFu, a) << shift;
    return result;
}

// Draws with Qt's arithmetic: a pixmap's texels, or a solid colour through their alpha. For a solid
// colour the last coverage and pixel met and what they made are kept: much of what is filled is
// filled evenly over an empty or even background, and the arithmetic costs more than a look.
template <typename Row>
void DrawQt(Row drawRows, TCompositing compositing, uint32_t modulation, bool targetHasAlpha)
{
    if (compositing == TCompositing::QtPixmap) {
        const uint32_t alpha = modulation >> 24;
        drawRows([alpha, targetHasAlpha](uint32_t s, uint32_t t) {
            return qt::PixmapOver(s, AsTarget(t, targetHasAlpha), alpha);
        });
        return;
    }
    struct TLast {
        uint32_t S = 0, T = 0, Result = 0;
    };
    const uint32_t colour = PremultipliedOf(modulation);
    TLast last{0, 0, qt::SolidOver(colour, 0, AsTarget(0, targetHasAlpha))};
    drawRows([colour, targetHasAlpha, &last](uint32_t s, uint32_t t) {
        if (s >> 24 != last.S || t != last.T)
            last = {s >> 24, t, qt::SolidOver(colour, s >> 24, AsTarget(t, targetHasAlpha))};
        return last.Result;
    });
}

// Draws `rect` as CompositeRect does, with Qt's arithmetic.
void CompositeQtRect(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds, const TTexels& texels,
                     const TTexturedRect& rect, TCompositing compositing)
{
    const int x0 = std::max(rect.X.Begin, bounds.Left);
    const int x1 = std::min(rect.X.End, bounds.Right);
    const int y0 = std::max(rect.Y.Begin, bounds.Top);
    const int y1 = std::min(rect.Y.End, bounds.Bottom);
    if (x0 >= x1 || y0 >= y1 || rect.X.Length <= 0 || rect.Y.Length <= 0)
        return;
#if defined(__SSE2__)
    if (compositing == TCompositing::QtPixmap && rect.Modulation >> 24 == 255) {
        if (targetHasAlpha)
            DrawRows<QtPixmapRowFour<true>>(target, texels, rect, x0, x1, y0, y1,
                                            [](uint32_t s, uint32_t t) { return qt::PixmapOver(s, t, 255); });
        else
            DrawRows<QtPixmapRowFour<false>>(target, texels, rect, x0, x1, y0, y1,
                                             [](uint32_t s, uint32_t t) { return qt::PixmapOver(s, t | 0xFF000000u, 255); });
        return;
    }
#endif
    DrawQt([&](auto compose) { DrawRows(target, texels, rect, x0, x1, y0, y1, compose); }, compositing, rect.Modulation,
           targetHasAlpha);
}

// Draws `rect` from `texels` into `target` within `bounds`. A target without alpha counts as opaque.
void CompositeRect(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds, const TTexels& texels,
                   const TTexturedRect& rect, TCompositing compositing)
{
    // Most quads of a run that is clipped miss the clip on the x axis, which is asked first, alone.
    const int x0 = std::max(rect.X.Begin, bounds.Left);
    const int x1 = std::min(rect.X.End, bounds.Right);
    if (x0 >= x1)
        return;
    const int y0 = std::max(rect.Y.Begin, bounds.Top);
    const int y1 = std::min(rect.Y.End, bounds.Bottom);
    if (y0 >= y1 || rect.X.Length <= 0 || rect.Y.Length <= 0)
        return;
    const uint32_t colour = rect.Modulation;
    if (colour == White && compositing == TCompositing::SourceOver) {
        // The common case, drawn without a look at the modulation per texel.
#if defined(__SSE2__)
        if (targetHasAlpha)
            DrawRows<OverRowFour<true>>(target, texels, rect, x0, x1, y0, y1, Over<true>);
        else
            DrawRows<OverRowFour<false>>(target, texels, rect, x0, x1, y0, y1, Over<false>);
#else
        if (targetHasAlpha)
            DrawRows(target, texels, rect, x0, x1, y0, y1, Over<true>);
        else
            DrawRows(target, texels, rect, x0, x1, y0, y1, Over<false>);
#endif
        return;
    }
    if (compositing == TCompositing::Replace) {
        DrawRows(target, texels, rect, x0, x1, y0, y1,
                 [colour](uint32_t s, uint32_t) { return colour == White ? s : Modulate(s, colour); });
        return;
    }
    DrawRows(target, texels, rect, x0, x1, y0, y1, [colour, targetHasAlpha](uint32_t s, uint32_t t) {
        return SourceOver(Modulate(s, colour), t, targetHasAlpha);
    });
}

// Draws `rect`, whose axes are in picture pixels, into target pixels through the zoom of `view`,
// whose origin is (originX, originY): each target pixel takes what the picture pixel it shows
// takes in the picture. Each target pixel's picture pixel is worked out with integers.
void CompositeViewedRect(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds,
                         const TTexels& texels, const TTexturedRect& rect, TCompositing compositing,
                         const TView& view, int originX, int originY)
{
    if (rect.X.Length <= 0 || rect.Y.Length <= 0)
        return;
    const int64_t x0 = std::max<int64_t>(FirstTargetAt(rect.X.Begin, originX, view), bounds.Left);
    const int64_t x1 = std::min<int64_t>(FirstTargetAt(rect.X.End, originX, view), bounds.Right);
    const int64_t y0 = std::max<int64_t>(FirstTargetAt(rect.Y.Begin, originY, view), bounds.Top);
    const int64_t y1 = std::min<int64_t>(FirstTargetAt(rect.Y.End, originY, view), bounds.Bottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    const uint32_t colour = rect.Modulation;
    // Each target column's texel, worked out once for all the rows: the rows differ only in the
    // texel row they take. Kept between calls, so that it grows only to the widest rect drawn.
    thread_local std::vector<int> columns;
    const auto width = static_cast<std::size_t>(x1 - x0);
    if (columns.size() < width)
        columns.resize(width);
    for (int64_t x = x0; x < x1; ++x)
        columns[static_cast<std::size_t>(x - x0)] = TexelAt(rect.X, static_cast<int>(PictureOf(x, originX, view)));
    const int* column = columns.data();
    const auto drawRows = [&](auto compose) {
        for (int64_t y = y0; y < y1; ++y) {
            const int texelY = TexelAt(rect.Y, static_cast<int>(PictureOf(y, originY, view)));
            const uint32_t* source = texels.Data + static_cast<std::ptrdiff_t>(texelY) * texels.Width;
            uint32_t* row = target.Data + static_cast<std::ptrdiff_t>(y) * target.Pitch + x0;
            for (std::size_t i = 0; i < width; ++i)
                row[i] = compose(source[column[i]], row[i]);
        }
    };
#if defined(__SSE2__)
    // The common cases: each texel row the rect takes is laid out once as the target row shows it
    // (a zoom in shows it on several rows), then drawn four pixels at a time as at 1:1.
    const auto drawExpanded = [&](TRowFour fourAtATime, auto compose) {
        thread_local std::vector<uint32_t> expanded;
        if (expanded.size() < width)
            expanded.resize(width);
        int expandedRow = -1;
        for (int64_t y = y0; y < y1; ++y) {
            const int texelY = TexelAt(rect.Y, static_cast<int>(PictureOf(y, originY, view)));
            if (texelY != expandedRow) {
                const uint32_t* source = texels.Data + static_cast<std::ptrdiff_t>(texelY) * texels.Width;
                for (std::size_t i = 0; i < width; ++i)
                    expanded[i] = source[column[i]];
                expandedRow = texelY;
            }
            uint32_t* row = target.Data + static_cast<std::ptrdiff_t>(y) * target.Pitch + x0;
            const auto done = static_cast<std::size_t>(fourAtATime(expanded.data(), 1, row, static_cast<int>(width)));
            for (std::size_t i = done; i < width; ++i)
                row[i] = compose(expanded[i], row[i]);
        }
    };
    if (colour == White && compositing == TCompositing::SourceOver) {
        if (targetHasAlpha)
            drawExpanded(OverRowFour<true>, [](uint32_t s, uint32_t t) { return Over<true>(s, t); });
        else
            drawExpanded(OverRowFour<false>, [](uint32_t s, uint32_t t) { return Over<false>(s, t); });
        return;
    }
    if (compositing == TCompositing::QtPixmap && colour >> 24 == 255) {
        if (targetHasAlpha)
            drawExpanded(QtPixmapRowFour<true>, [](uint32_t s, uint32_t t) { return qt::PixmapOver(s, t, 255); });
        else
            drawExpanded(QtPixmapRowFour<false>,
                         [](uint32_t s, uint32_t t) { return qt::PixmapOver(s, t | 0xFF000000u, 255); });
        return;
    }
#endif
    if (compositing == TCompositing::QtPixmap || compositing == TCompositing::QtSolid) {
        DrawQt(drawRows, compositing, colour, targetHasAlpha);
        return;
    }
    drawRows([&](uint32_t s, uint32_t t) {
        if (colour != White)
            s = Modulate(s, colour);
        return compositing == TCompositing::Replace ? s : SourceOver(s, t, targetHasAlpha);
    });
}

// Each quad that shows some of the texels, as its textured rectangle, handed to `composite`; how
// many there were.
template <typename Composite>
[[gnu::always_inline]] inline std::size_t CompositeEachQuad(const TTexels& texels, int originX, int originY,
                                                            const TRectQuad* quads, std::size_t count,
                                                            uint32_t modulation, Composite composite)
{
    std::size_t drawn = 0;
    TTexturedRect rect;
    rect.Modulation = modulation;
    for (const TRectQuad* q = quads; q != quads + count; ++q) {
        if (!TexturedRectOf(*q, texels.Width, texels.Height, originX, originY, rect))
            continue;
        composite(rect);
        ++drawn;
    }
    return drawn;
}

} // namespace

std::size_t CompositeViewedQuads(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds,
                                 const TTexels& texels, const TView& view, int originX, int originY,
                                 const TRectQuad* quads, std::size_t count, uint32_t modulation,
                                 TCompositing compositing)
{
    return CompositeEachQuad(texels, 0, 0, quads, count, modulation, [&](const TTexturedRect& rect) {
        CompositeViewedRect(target, targetHasAlpha, bounds, texels, rect, compositing, view, originX, originY);
    });
}

namespace {

// The runs drawn with Qt's arithmetic, in a loop of their own so that the common run's stays as
// tight as it is.
[[gnu::noinline]] std::size_t CompositeQtQuads(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds,
                                               const TTexels& texels, int originX, int originY, const TRectQuad* quads,
                                               std::size_t count, uint32_t modulation, TCompositing compositing)
{
    return CompositeEachQuad(texels, originX, originY, quads, count, modulation, [&](const TTexturedRect& rect) {
        CompositeQtRect(target, targetHasAlpha, bounds, texels, rect, compositing);
    });
}

} // namespace

std::size_t CompositeQuads(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds,
                           const TTexels& texels, int originX, int originY, const TRectQuad* quads,
                           std::size_t count, uint32_t modulation, TCompositing compositing)
{
    if (compositing == TCompositing::QtPixmap || compositing == TCompositing::QtSolid)
        return CompositeQtQuads(target, targetHasAlpha, bounds, texels, originX, originY, quads, count, modulation,
                                compositing);
    return CompositeEachQuad(texels, originX, originY, quads, count, modulation, [&](const TTexturedRect& rect) {
        CompositeRect(target, targetHasAlpha, bounds, texels, rect, compositing);
    });
}

} // namespace gfx
