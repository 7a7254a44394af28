#include "render/ObjectShapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tiled {

namespace {

using TPixel = std::pair<int64_t, int64_t>; // row, column: sorted row by row

constexpr double PinRadius = 10;
constexpr double PinHeight = 20;

class TOutline {
public:
    TOutline(int64_t width, int64_t height) : FWidth(width), FHeight(height) {}

    // A line from a to b: the pixels holding the points of the line, one every pixel along its
    // longer axis.
    void Line(TObjectPoint a, TObjectPoint b)
    {
        if (!Clip(a, b))
            return;
        const double steps = std::ceil(std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y)));
        const auto count = static_cast<int64_t>(steps);
        for (int64_t i = 0; i <= count; ++i) {
            const double t = count == 0 ? 0 : static_cast<double>(i) / steps;
            Put(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t);
        }
    }

    void Path(const std::vector<TObjectPoint>& points, bool closed)
    {
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            Line(points[i], points[i + 1]);
        if (closed && points.size() > 2)
            Line(points.back(), points.front());
        if (points.size() == 1)
            Line(points[0], points[0]);
    }

    std::vector<TEdges> Runs()
    {
        std::sort(FPixels.begin(), FPixels.end());
        FPixels.erase(std::unique(FPixels.begin(), FPixels.end()), FPixels.end());
        std::vector<TEdges> runs;
        for (std::size_t i = 0; i < FPixels.size();) {
            std::size_t j = i + 1;
            while (j < FPixels.size() && FPixels[j].first == FPixels[i].first && FPixels[j].second == FPixels[j - 1].second + 1)
                ++j;
            const auto [row, column] = FPixels[i];
            runs.push_back({static_cast<float>(column), static_cast<float>(row),
                            static_cast<float>(FPixels[j - 1].second + 1), static_cast<float>(row + 1)});
            i = j;
        }
        return runs;
    }

private:
    void Put(double x, double y)
    {
        const double px = std::floor(x), py = std::floor(y);
        if (px >= 0 && py >= 0 && px < static_cast<double>(FWidth) && py < static_cast<double>(FHeight))
            FPixels.emplace_back(static_cast<int64_t>(py), static_cast<int64_t>(px));
    }

    // The part of the line within the picture and a pixel around it (Liang and Barsky), so that a
    // line reaching far outside costs no more than what can be seen of it.
    bool Clip(TObjectPoint& a, TObjectPoint& b) const
    {
        double t0 = 0, t1 = 1;
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double bounds[4][2] = {{-dx, a.X + 1}, {dx, static_cast<double>(FWidth) + 1 - a.X},
                                     {-dy, a.Y + 1}, {dy, static_cast<double>(FHeight) + 1 - a.Y}};
        for (const auto& [p, q] : bounds) {
            if (!std::isfinite(p) || !std::isfinite(q))
                return false;
            if (p == 0) {
                if (q < 0)
                    return false;
                continue;
            }
            const double r = q / p;
            if (p < 0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            if (t0 > t1)
                return false;
        }
        b = {a.X + dx * t1, a.Y + dy * t1};
        a = {a.X + dx * t0, a.Y + dy * t0};
        return true;
    }

    int64_t FWidth;
    int64_t FHeight;
    std::vector<TPixel> FPixels;
};

// Points in the object's own coordinates (map pixels from its position), placed in the picture and
// rotated about the object's position.
std::vector<TObjectPoint> Placed(const TTiledObject& object, const TObjectSpace& space,
                                 const std::vector<TObjectPoint>& points)
{
    const TObjectPoint anchor = space.ToPicture(object.X, object.Y);
    const auto [c, s] = TurnOf(object.Rotation);
    std::vector<TObjectPoint> placed;
    placed.reserve(points.size());
    for (const TObjectPoint& p : points) {
        const TObjectPoint at = space.ToPicture(object.X + p.X, object.Y + p.Y);
        const double dx = at.X - anchor.X, dy = at.Y - anchor.Y;
        placed.push_back({anchor.X + dx * c - dy * s, anchor.Y + dx * s + dy * c});
    }
    return placed;
}

std::vector<TObjectPoint> Ellipse(double width, double height, std::size_t count)
{
    std::vector<TObjectPoint> points;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        points.push_back({width / 2 * (1 + std::cos(t)), height / 2 * (1 + std::sin(t))});
    }
    return points;
}

// The pin, in the picture's pixels around the point: the circle, and the lines from the point to
// where they touch it.
void Pin(TOutline& outline, TObjectPoint at)
{
    const TObjectPoint centre{at.X, at.Y - PinHeight};
    std::vector<TObjectPoint> circle;
    for (const TObjectPoint& p : Ellipse(2 * PinRadius, 2 * PinRadius, 64))
        circle.push_back({centre.X - PinRadius + p.X, centre.Y - PinRadius + p.Y});
    outline.Path(circle, true);
    // The lines touch the circle where the radius meets them at a right angle.
    const double along = std::sqrt(PinHeight * PinHeight - PinRadius * PinRadius);
    const double half = std::asin(PinRadius / PinHeight);
    for (const double side : {-1.0, 1.0})
        outline.Line(at, {at.X + side * along * std::sin(half), at.Y - along * std::cos(half)});
}

} // namespace

std::vector<TEdges> OutlineOf(const TTiledObject& object, const TObjectSpace& space, int64_t width, int64_t height)
{
    TOutline outline(width, height);
    const double w = object.Width, h = object.Height;
    switch (object.Primitive) {
    case TTileObjectPrimitive::topPoint:
        Pin(outline, space.ToPicture(object.X, object.Y));
        break;
    case TTileObjectPrimitive::topEllipse: {
        // Enough points that neighbours lie about a pixel apart, a multiple of four so that the
        // ellipse reaches the sides of its box.
        const double around = std::numbers::pi * (std::abs(w) + std::abs(h)) * (space.Isometric() ? 1.5 : 1);
        const auto count = (static_cast<std::size_t>(std::clamp(around, 8.0, 65536.0)) + 3) / 4 * 4;
        outline.Path(Placed(object, space, Ellipse(w, h, count)), true);
        break;
    }
    case TTileObjectPrimitive::topPoligon:
    case TTileObjectPrimitive::topPolyLine: {
        std::vector<TObjectPoint> points;
        for (const TPoint2f& p : object.Points)
            points.push_back({p.X, p.Y});
        outline.Path(Placed(object, space, points), object.Primitive == TTileObjectPrimitive::topPoligon);
        break;
    }
    case TTileObjectPrimitive::topRectangle:
    case TTileObjectPrimitive::topText:
        outline.Path(Placed(object, space, {{0, 0}, {w, 0}, {w, h}, {0, h}}), true);
        break;
    }
    return outline.Runs();
}

} // namespace tiled
