/*
 * Turns an enum value into its enumerator's name by using the value as an index into a table local
 * to each overload. The overloads share no state, and the argument's type alone picks the table.
 * Each table must therefore list its names in the order of the enumerators' values, counting from
 * 0. An enumerator added, removed or moved in the model needs the same change here, since the
 * lookup does not check its index.
 */
#include "tiled/EnumNames.hpp"

namespace tiled {

std::string_view ToString(TEncodingType v)
{
    static constexpr std::string_view names[] = {"etNone", "etBase64", "etCSV"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TCompressionType v)
{
    // The place in the list is the value: 1 gives "ctGZip" and 3 gives "ctZstd".
    static constexpr std::string_view names[] = {"ctNone", "ctGZip", "ctZLib", "ctZstd"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TObjectsDrawOrder v)
{
    static constexpr std::string_view names[] = {"odoIndex", "odoTopDown"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TTileObjectPrimitive v)
{
    static constexpr std::string_view names[] = {"topEllipse", "topPoligon", "topPolyLine", "topPoint", "topText", "topRectangle"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TLayerType v)
{
    static constexpr std::string_view names[] = {"ltLayer", "ltObjectGroup", "ltImageLayer", "ltGroup"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TMapOrientation v)
{
    static constexpr std::string_view names[] = {"moOrthogonal", "moIsometric", "moStaggered", "moHexagonal"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TMapRenderOrder v)
{
    static constexpr std::string_view names[] = {"mroRightDown", "mroRightUp", "mroLeftDown", "mroLeftUp"};
    return names[static_cast<int>(v)];
}

std::string_view ToString(TStaggerAxis v)
{
    // The Y axis comes first here, so value 0 gives "saY" and 1 gives "saX".
    static constexpr std::string_view names[] = {"saY", "saX"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TStaggerIndex v)
{
    static constexpr std::string_view names[] = {"siOdd", "siEven"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TObjectAlignment v)
{
    // Value 0 is the unspecified one; the nine places follow row by row from 1, so 5 gives
    // "oaCenter" and 9 "oaBottomRight".
    static constexpr std::string_view names[] = {"oaUnspecified", "oaTopLeft",    "oaTop",
                                                 "oaTopRight",    "oaLeft",       "oaCenter",
                                                 "oaRight",       "oaBottomLeft", "oaBottom",
                                                 "oaBottomRight"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TTileRenderSize v)
{
    static constexpr std::string_view names[] = {"trsTile", "trsGrid"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TFillMode v)
{
    static constexpr std::string_view names[] = {"fmStretch", "fmPreserveAspectFit"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(THorizontalAlignment v)
{
    static constexpr std::string_view names[] = {"haLeft", "haCenter", "haRight", "haJustify"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TVerticalAlignment v)
{
    static constexpr std::string_view names[] = {"vaTop", "vaCenter", "vaBottom"};
    return names[static_cast<int>(v)];
}

} // namespace tiled
