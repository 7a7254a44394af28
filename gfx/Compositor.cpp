#include "gfx/Compositor.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;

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

} // namespace

uint32_t SourceOver(uint32_t source, uint32_t target, bool targetHasAlpha)
{
    return targetHasAlpha ? Over<true>(source, target) : Over<false>(source, target);
}

void CompositeRect(const TPixels& target, bool targetHasAlpha, const TPixelBounds& bounds, const TTexels& texels,
                   const TTexturedRect& rect, TCompositing compositing)
{
    const int x0 = std::max(rect.X.Begin, bounds.Left);
    const int x1 = std::min(rect.X.End, bounds.Right);
    const int y0 = std::max(rect.Y.Begin, bounds.Top);
    const int y1 = std::min(rect.Y.End, bounds.Bottom);
    if (x0 >= x1 || y0 >= y1 || rect.X.Length <= 0 || rect.Y.Length <= 0)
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

} // namespace gfx
