/*
 * Turns the text of XML attributes into typed fields of the map model. Each reader fetches the
 * text through AttrText, converts it and returns whether the attribute exists, which says nothing
 * about whether its text was usable. Numbers pass through ReadNumber with a converter;
 * enumerations pass through ReadKeyword with one of the keyword functions, which hold their own
 * tables and can be called without an XML node. Readers that take a default store it before
 * converting, because ReadKeyword falls back on whatever the target already holds.
 */
#include "tiled/Attributes.hpp"

#include "tiled/Numbers.hpp"
#include "tiled/Xml.hpp"

#include <optional>
#include <utility>

namespace tiled {

namespace {

// Splits the optional into a flag and a plain view, so callers can convert without testing first.
// An attribute written as "" and a missing one both yield empty text; only `present` tells them
// apart.
std::string_view AttrText(const XmlNode& node, std::string_view name, bool& present)
{
    const auto value = node.AttributeByName(name);
    present = value.has_value();
    return value.value_or(std::string_view());
}

// Compares in table order and returns the first exact match, so case and surrounding spaces count.
// The array is taken by reference so that its length N is deduced and a table can grow without a
// separate count.
template <typename Enum, std::size_t N>
std::optional<Enum> FindKeyword(std::string_view text, const std::pair<std::string_view, Enum> (&keywords)[N])
{
    for (const auto& [keyword, value] : keywords) {
        if (text == keyword)
            return value;
    }
    return std::nullopt;
}

// The keyword's value into `target`; other text, and a missing attribute, leave it.
template <typename Enum>
bool ReadKeyword(const XmlNode& node, std::string_view name, Enum& target, std::optional<Enum> (*keyword)(std::string_view))
{
    bool present = false;
    const std::string_view text = AttrText(node, name, present);
    // Needs no test of `present`: a missing attribute gives empty text, no keyword table has an
    // empty entry, and so the old value is stored back.
    target = keyword(text).value_or(target);
    return present;
}

// Stores `def`, then the attribute's text as `convert` reads it, where it reads it.
template <typename Number, typename Convert>
bool ReadNumber(const XmlNode& node, std::string_view name, Number& target, Number def, Convert convert)
{
    target = def;
    bool present = false;
    const std::string_view text = AttrText(node, name, present);
    // Whatever a failed conversion leaves in `target`, the default replaces it. The result stays
    // true, since the attribute is there even if its text is no number.
    if (present && !convert(text, target))
        target = def;
    return present;
}

} // namespace

// Has no default: a missing attribute empties `target` rather than keeping its earlier text.
bool ReadAttr(const XmlNode& node, std::string_view name, std::string& target)
{
    bool present = false;
    target = AttrText(node, name, present);
    return present;
}

// With a default of 7, a missing attribute stores 7 and returns false, while text that TryStrToInt
// rejects stores 7 and returns true.
bool ReadAttrInt(const XmlNode& node, std::string_view name, int32_t& target, int32_t def)
{
    return ReadNumber(node, name, target, def, TryStrToInt);
}

bool ReadAttrTileId(const XmlNode& node, std::string_view name, int32_t& target, int32_t def)
{
    return ReadNumber(node, name, target, def, TryStrToTileId);
}

bool ReadAttrFloat(const XmlNode& node, std::string_view name, float& target, float def)
{
    // The lambda fits the three-argument TryStrToFloat to the two-argument shape ReadNumber calls.
    // The separator is asked for at each conversion, not kept from an earlier one.
    return ReadNumber(node, name, target, def,
                      [](std::string_view text, float& value) { return TryStrToFloat(text, value, DecimalSeparator()); });
}

bool ReadAttrBool(const XmlNode& node, std::string_view name, bool& target, bool def)
{
    target = def;
    bool present = false;
    const std::string_view text = AttrText(node, name, present);
    // Exactly "0" reads as false and every other text as true, the empty one included; the default
    // counts only when the attribute is missing.
    if (present)
        target = text != "0";
    return present;
}

bool ReadAttrColor(const XmlNode& node, std::string_view name, uint32_t& target, uint32_t def)
{
    target = def;
    bool present = false;
    const std::string_view text = AttrText(node, name, present);
    // Text that yields no colour falls back to `def`, just as a missing attribute does, but the
    // result is still true.
    if (present)
        target = ColorFromText(text).value_or(def);
    return present;
}

std::optional<TMapOrientation> OrientationKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TMapOrientation> keywords[] = {
        {"orthogonal", TMapOrientation::moOrthogonal},
        {"isometric", TMapOrientation::moIsometric},
        {"staggered", TMapOrientation::moStaggered},
        {"hexagonal", TMapOrientation::moHexagonal},
    };
    return FindKeyword(text, keywords);
}

std::optional<TStaggerAxis> StaggerAxisKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TStaggerAxis> keywords[] = {
        {"x", TStaggerAxis::saX},
        {"y", TStaggerAxis::saY},
    };
    return FindKeyword(text, keywords);
}

std::optional<TStaggerIndex> StaggerIndexKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TStaggerIndex> keywords[] = {
        {"odd", TStaggerIndex::siOdd},
        {"even", TStaggerIndex::siEven},
    };
    return FindKeyword(text, keywords);
}

std::optional<TMapRenderOrder> RenderOrderKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TMapRenderOrder> keywords[] = {
        {"right-down", TMapRenderOrder::mroRightDown},
        {"right-up", TMapRenderOrder::mroRightUp},
        {"left-down", TMapRenderOrder::mroLeftDown},
        {"left-up", TMapRenderOrder::mroLeftUp},
    };
    return FindKeyword(text, keywords);
}

std::optional<TObjectsDrawOrder> DrawOrderKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TObjectsDrawOrder> keywords[] = {
        {"index", TObjectsDrawOrder::odoIndex},
        {"topdown", TObjectsDrawOrder::odoTopDown},
    };
    return FindKeyword(text, keywords);
}

std::optional<TEncodingType> EncodingKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TEncodingType> keywords[] = {
        {"base64", TEncodingType::etBase64},
        {"csv", TEncodingType::etCSV},
    };
    return FindKeyword(text, keywords);
}

// No keyword stands for uncompressed data, so that case shows up as no value, and
// ReadAttrCompression then keeps its default.
std::optional<TCompressionType> CompressionKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TCompressionType> keywords[] = {
        {"gzip", TCompressionType::ctGZip},
        {"zlib", TCompressionType::ctZLib},
        {"zstd", TCompressionType::ctZstd},
    };
    return FindKeyword(text, keywords);
}

// Takes no default, so the caller must have set `target` beforehand: a missing or unknown
// orientation leaves that value in place.
bool ReadAttrOrientation(const XmlNode& node, std::string_view name, TMapOrientation& target)
{
    return ReadKeyword(node, name, target, OrientationKeyword);
}

bool ReadAttrRenderOrder(const XmlNode& node, std::string_view name, TMapRenderOrder& target)
{
    return ReadKeyword(node, name, target, RenderOrderKeyword);
}

bool ReadAttrDrawOrder(const XmlNode& node, std::string_view name, TObjectsDrawOrder& target,
                       TObjectsDrawOrder def)
{
    // Must come before ReadKeyword, which keeps the current value on unknown text; stored
    // afterwards, it would overwrite a keyword just read.
    target = def;
    return ReadKeyword(node, name, target, DrawOrderKeyword);
}

bool ReadAttrEncoding(const XmlNode& node, std::string_view name, TEncodingType& target, TEncodingType def)
{
    target = def;
    return ReadKeyword(node, name, target, EncodingKeyword);
}

bool ReadAttrCompression(const XmlNode& node, std::string_view name, TCompressionType& target,
                         TCompressionType def)
{
    target = def;
    return ReadKeyword(node, name, target, CompressionKeyword);
}

bool ReadAttrStaggerAxis(const XmlNode& node, std::string_view name, TStaggerAxis& target, TStaggerAxis def)
{
    target = def;
    return ReadKeyword(node, name, target, StaggerAxisKeyword);
}

bool ReadAttrStaggerIndex(const XmlNode& node, std::string_view name, TStaggerIndex& target, TStaggerIndex def)
{
    target = def;
    return ReadKeyword(node, name, target, StaggerIndexKeyword);
}

std::optional<THorizontalAlignment> HAlignKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, THorizontalAlignment> keywords[] = {
        {"left", THorizontalAlignment::haLeft},
        {"center", THorizontalAlignment::haCenter},
        {"right", THorizontalAlignment::haRight},
        {"justify", THorizontalAlignment::haJustify},
    };
    return FindKeyword(text, keywords);
}

// "center" is also a horizontal keyword but selects a different type here, which is why each
// enumeration has its own table.
std::optional<TVerticalAlignment> VAlignKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TVerticalAlignment> keywords[] = {
        {"top", TVerticalAlignment::vaTop},
        {"center", TVerticalAlignment::vaCenter},
        {"bottom", TVerticalAlignment::vaBottom},
    };
    return FindKeyword(text, keywords);
}

// "unspecified" is a keyword with a value of its own, distinct from the empty result that unknown
// text gives.
std::optional<TObjectAlignment> ObjectAlignmentKeyword(std::string_view text)
{
    using A = TObjectAlignment;
    static constexpr std::pair<std::string_view, A> keywords[] = {
        {"unspecified", A::oaUnspecified}, {"topleft", A::oaTopLeft},       {"top", A::oaTop},
        {"topright", A::oaTopRight},       {"left", A::oaLeft},             {"center", A::oaCenter},
        {"right", A::oaRight},             {"bottomleft", A::oaBottomLeft}, {"bottom", A::oaBottom},
        {"bottomright", A::oaBottomRight},
    };
    return FindKeyword(text, keywords);
}

std::optional<TTileRenderSize> TileRenderSizeKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TTileRenderSize> keywords[] = {
        {"tile", TTileRenderSize::trsTile},
        {"grid", TTileRenderSize::trsGrid},
    };
    return FindKeyword(text, keywords);
}

std::optional<TFillMode> FillModeKeyword(std::string_view text)
{
    static constexpr std::pair<std::string_view, TFillMode> keywords[] = {
        {"stretch", TFillMode::fmStretch},
        {"preserve-aspect-fit", TFillMode::fmPreserveAspectFit},
    };
    return FindKeyword(text, keywords);
}

// Lets the header's ReadAttrKeyword template fetch text while XmlNode is only forward declared
// there; a direct member call in the template would need the full class.
std::optional<std::string_view> AttributeText(const XmlNode& node, std::string_view name)
{
    return node.AttributeByName(name);
}

bool ReadAttrHAlign(const XmlNode& node, std::string_view name, THorizontalAlignment& target, THorizontalAlignment def)
{
    target = def;
    return ReadKeyword(node, name, target, HAlignKeyword);
}

bool ReadAttrVAlign(const XmlNode& node, std::string_view name, TVerticalAlignment& target, TVerticalAlignment def)
{
    target = def;
    return ReadKeyword(node, name, target, VAlignKeyword);
}

// Cuts one piece off the front of `text` per round. For "0,,5" the rounds store 0, then -1 for the
// empty piece, then 5, then -1 because nothing is left. An attribute present but empty stores four
// times -1 and returns true; a missing one leaves `target` untouched. Anything after the fourth
// piece is neither converted nor checked.
bool ReadAttrVector4(const XmlNode& node, std::string_view name, TVector4Integer& target)
{
    bool present = false;
    std::string_view text = AttrText(node, name, present);
    if (!present)
        return false;
    for (uint8_t i = 0; i < 4; ++i) {
        if (text.empty()) {
            target.SetData(i, -1); // no piece left: that corner has no terrain
            continue;
        }
        const std::size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        // The last piece has no comma and needs its own case: npos + 1 wraps to 0, so substr would
        // return the whole text again and the piece would be repeated in the remaining corners.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        target.SetData(i, piece.empty() ? -1 : StrToInt(piece));
    }
    return true;
}

} // namespace tiled
