#pragma once
// The attribute readers: each looks up one attribute of an element (its name ignoring case) and
// fills one field of the map model. The result tells whether the attribute is there; readers with
// a default store it first, so the field is defined either way.

#include "tiled/Model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tiled {

class XmlNode;

bool ReadAttr(const XmlNode& node, std::string_view name, std::string& target);
bool ReadAttrInt(const XmlNode& node, std::string_view name, int32_t& target, int32_t def);
// ReadAttrInt for attributes that hold a tile id ("gid"), by the tile id rule.
bool ReadAttrTileId(const XmlNode& node, std::string_view name, int32_t& target, int32_t def);
bool ReadAttrFloat(const XmlNode& node, std::string_view name, float& target, float def);
bool ReadAttrBool(const XmlNode& node, std::string_view name, bool& target, bool def);
bool ReadAttrColor(const XmlNode& node, std::string_view name, uint32_t& target, uint32_t def);
bool ReadAttrOrientation(const XmlNode& node, std::string_view name, TMapOrientation& target);
bool ReadAttrRenderOrder(const XmlNode& node, std::string_view name, TMapRenderOrder& target);
bool ReadAttrDrawOrder(const XmlNode& node, std::string_view name, TObjectsDrawOrder& target,
                       TObjectsDrawOrder def);
bool ReadAttrStaggerAxis(const XmlNode& node, std::string_view name, TStaggerAxis& target, TStaggerAxis def);
bool ReadAttrStaggerIndex(const XmlNode& node, std::string_view name, TStaggerIndex& target, TStaggerIndex def);
bool ReadAttrHAlign(const XmlNode& node, std::string_view name, THorizontalAlignment& target, THorizontalAlignment def);
bool ReadAttrVAlign(const XmlNode& node, std::string_view name, TVerticalAlignment& target, TVerticalAlignment def);
// A terrain list "a,b,c,d". An empty piece, or a missing one, means "no terrain" and stores -1;
// any other piece that is no integer raises ConvertError (earlier pieces stay stored).
bool ReadAttrVector4(const XmlNode& node, std::string_view name, TVector4Integer& target);
bool ReadAttrEncoding(const XmlNode& node, std::string_view name, TEncodingType& target,
                      TEncodingType def);
bool ReadAttrCompression(const XmlNode& node, std::string_view name, TCompressionType& target,
                         TCompressionType def);

// The keywords of the readers above, for the readers of other formats: the value that `text`
// selects, none for any other text (compared exactly).
std::optional<TMapOrientation> OrientationKeyword(std::string_view text);
std::optional<TMapRenderOrder> RenderOrderKeyword(std::string_view text);
std::optional<TObjectsDrawOrder> DrawOrderKeyword(std::string_view text);
std::optional<TEncodingType> EncodingKeyword(std::string_view text);
std::optional<TCompressionType> CompressionKeyword(std::string_view text);
std::optional<TStaggerAxis> StaggerAxisKeyword(std::string_view text);
std::optional<TStaggerIndex> StaggerIndexKeyword(std::string_view text);
std::optional<THorizontalAlignment> HAlignKeyword(std::string_view text);
std::optional<TVerticalAlignment> VAlignKeyword(std::string_view text);
std::optional<TObjectAlignment> ObjectAlignmentKeyword(std::string_view text);
std::optional<TTileRenderSize> TileRenderSizeKeyword(std::string_view text);
std::optional<TFillMode> FillModeKeyword(std::string_view text);

// The attribute's text exactly as written; none when the element has no such attribute.
std::optional<std::string_view> AttributeText(const XmlNode& node, std::string_view name);
// Any keyword reader: `def` first, then the value `keyword` gives the attribute's text, if any.
template <typename Enum>
bool ReadAttrKeyword(const XmlNode& node, std::string_view name, Enum& target, Enum def,
                     std::optional<Enum> (*keyword)(std::string_view))
{
    const std::optional<std::string_view> text = AttributeText(node, name);
    target = text ? keyword(*text).value_or(def) : def;
    return text.has_value();
}

} // namespace tiled
