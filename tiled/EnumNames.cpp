/*
 * Turns enum values into text: each overload uses the value's number as an index into its own
 * table, with no range check, so a value must have an entry and the entries must stand in the
 * order of the enum's numbers.
 */
#include "tiled/EnumNames.hpp"

namespace tiled {

std::string_view ToString(TEncodingType v)
{
    static constexpr std::string_view names[] = {"etNone", "etBase64", "etCSV"};
    // The returned view refers to a string literal, so it stays valid after the call and nobody
    // has to free it.
    return names[static_cast<int>(v)];
}
std::string_view ToString(TCompressionType v)
{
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
    static constexpr std::string_view names[] = {"topEllipse", "topPoligon", "topPolyLine"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TLayerType v)
{
    static constexpr std::string_view names[] = {"ltLayer", "ltObjectGroup", "ltImageLayer"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TMapOrientation v)
{
    static constexpr std::string_view names[] = {"moOrthogonal", "moIsometric", "moStaggered"};
    return names[static_cast<int>(v)];
}
std::string_view ToString(TMapRenderOrder v)
{
    static constexpr std::string_view names[] = {"mroRightDown", "mroRightUp", "mroLeftDown", "mroLeftUp"};
    // The value 3 gives "mroLeftUp", the last entry; a further enumerator needs its name added at
    // the matching position.
    return names[static_cast<int>(v)];
}

} // namespace tiled
