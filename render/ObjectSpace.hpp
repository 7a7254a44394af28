#pragma once
// Where an object's coordinates lie in the picture. Objects are placed in map pixels; on isometric
// maps those are the editor's isometric pixel space, in which a tile is tile-height pixels along
// both axes (observed with tmxrasterizer: an object at (x, y) of a map of tw x th tiles stands at
// ((x - y) x tw / (2 x th) + the map's height x tw / 2, (x + y) / 2), the first term of the x the
// same as the map's cell (x / th, y / th) has). On the other orientations they are the picture's
// own pixels.

#include "tiled/Map.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tiled {

struct TObjectPoint {
    double X = 0;
    double Y = 0;
};

class TObjectSpace {
public:
    // `baseX`, `baseY`: where map pixel (0, 0) lies in the picture, with the object group's offsets.
    TObjectSpace(const TTiledMap& map, double baseX, double baseY)
        : FIsometric(map.Orientation() == TMapOrientation::moIsometric && map.TileHeight() > 0),
          FRatio(FIsometric ? static_cast<double>(map.TileWidth()) / (2.0 * map.TileHeight()) : 1),
          FOriginX(FIsometric ? static_cast<double>(int64_t{map.Height()} * map.TileWidth() / 2) : 0), FBaseX(baseX),
          FBaseY(baseY)
    {
    }

    bool Isometric() const { return FIsometric; }

    TObjectPoint ToPicture(double x, double y) const
    {
        if (!FIsometric)
            return {x + FBaseX, y + FBaseY};
        return {(x - y) * FRatio + FOriginX + FBaseX, (x + y) / 2 + FBaseY};
    }

private:
    bool FIsometric;
    double FRatio;
    double FOriginX;
    double FBaseX;
    double FBaseY;
};

// The cosine and sine of a rotation in degrees, exact for quarter turns.
inline std::array<double, 2> TurnOf(double degrees)
{
    const double quarter = degrees / 90.0;
    if (quarter == std::floor(quarter) && std::abs(quarter) < 1e15) {
        static constexpr std::array<std::array<double, 2>, 4> quarters = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        const auto k = static_cast<int64_t>(quarter);
        return quarters[static_cast<std::size_t>(((k % 4) + 4) % 4)];
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

} // namespace tiled
