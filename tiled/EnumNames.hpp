/*
 * Gives the map model's enums one overloaded function for their names. The views returned point at
 * string literals, so they stay valid for the whole run and callers need not copy them. The
 * argument must be a declared enumerator.
 */
#pragma once
// The enumerators of the map model by name, as tools print them.

#include "tiled/Model.hpp"

#include <string_view>

namespace tiled {

std::string_view ToString(TEncodingType v);
std::string_view ToString(TCompressionType v);
std::string_view ToString(TObjectsDrawOrder v);
std::string_view ToString(TTileObjectPrimitive v);
std::string_view ToString(TLayerType v);
std::string_view ToString(TMapOrientation v);
std::string_view ToString(TMapRenderOrder v);
std::string_view ToString(TStaggerAxis v);
std::string_view ToString(TStaggerIndex v);
std::string_view ToString(TObjectAlignment v);
std::string_view ToString(TTileRenderSize v);
std::string_view ToString(TFillMode v);
std::string_view ToString(THorizontalAlignment v);
std::string_view ToString(TVerticalAlignment v);

} // namespace tiled
