/*
 * Prints the integer vectors as space-separated numbers and appends objects to a layer.
 */
#include "tiled/Model.hpp"

#include <cstdio>

namespace tiled {

std::string TVector2Integer::ToString() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", Data[0], Data[1]);
    return text;
}

std::string TVector4Integer::ToString() const
{
    // Needs at most 48 bytes: four values of 11 characters, three spaces, the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", Data[0], Data[1], Data[2], Data[3]);
    return text;
}

int32_t TLayer::NewTiledObject()
{
    Objects.emplace_back();
    return static_cast<int32_t>(Objects.size() - 1);
}

} // namespace tiled
