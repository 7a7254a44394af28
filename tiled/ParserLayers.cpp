// Tile layers with their cell data, object groups with their objects, image layers and images.

#include "tiled/Attributes.hpp"
#include "tiled/Decode.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/Map.hpp"
#include "tiled/Numbers.hpp"
#include "tiled/Xml.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace tiled {

namespace {

// An encoding or compression that the attribute reader does not know leaves its default, and the
// data would be misread as that: such keywords end the load instead.
void RequireKnownFormat(const XmlNode& element)
{
    DataEncoding(element.AttributeByName("encoding").value_or(std::string_view()));
    DataCompression(element.AttributeByName("compression").value_or(std::string_view()));
}

// A `tile` child of layer data or a chunk: one cell, its "gid" by the tile id rule. Kept in the
// loops that call it, once for every cell of the element form.
[[gnu::always_inline]] inline void AppendTileCell(const XmlNode& tile, TDataDecoder& decoder, std::vector<int32_t>& cells)
{
    int32_t gid = 0;
    ReadAttrTileId(tile, "gid", gid, 0);
    decoder.AppendTile(cells, gid);
}

} // namespace

// The type is set before anything is read. An image layer reads its position between its
// visibility and its offsets; the fields the editor added later follow them.
TLayer& TTiledMap::AppendLayer(const XmlNode& element, TLayerType type)
{
    TLayer& layer = FLayers.emplace_back();
    layer.LayerType = type;
    ReadAttr(element, "name", layer.Name);
    ReadAttrFloat(element, "opacity", layer.Opacity, 1.0f);
    ReadAttrBool(element, "visible", layer.Visible, true);
    if (layer.LayerType == TLayerType::ltImageLayer) {
        ReadAttrInt(element, "x", layer.X, 0);
        ReadAttrInt(element, "y", layer.Y, 0);
    }
    ReadAttrInt(element, "offsetx", layer.OffsetX, 0);
    ReadAttrInt(element, "offsety", layer.OffsetY, 0);
    ReadAttrInt(element, "id", layer.Id, 0);
    ReadAttr(element, "class", layer.Class);
    ReadAttrBool(element, "locked", layer.Locked, false);
    ReadAttrColor(element, "tintcolor", layer.TintColor, 0);
    ReadAttrColor(element, "color", layer.ObjectColor, 0);
    ReadAttrFloat(element, "offsetx", layer.ExactOffsetX, 0.0f);
    ReadAttrFloat(element, "offsety", layer.ExactOffsetY, 0.0f);
    ReadAttrFloat(element, "parallaxx", layer.ParallaxX, 1.0f);
    ReadAttrFloat(element, "parallaxy", layer.ParallaxY, 1.0f);
    if (layer.LayerType == TLayerType::ltImageLayer) {
        ReadAttrBool(element, "repeatx", layer.RepeatX, false);
        ReadAttrBool(element, "repeaty", layer.RepeatY, false);
    }
    return layer;
}

void TTiledMap::ReadLayer(const XmlNode& element)
{
    TLayer& layer = AppendLayer(element, TLayerType::ltLayer);
    std::size_t decoded = 0;
    for (const XmlNode child : element.Children()) {
        if (child.Name() == "properties")
            ReadProperties(child, layer.Properties);
        else if (child.Name() == "data")
            decoded = ReadData(child, layer.Data, CellsOf(FWidth, FHeight), decoded);
    }
}

std::size_t TTiledMap::ReadData(const XmlNode& element, TData& data, std::size_t expectedCells,
                                std::size_t decodedBefore)
{
    ReadAttrEncoding(element, "encoding", data.Encoding, TEncodingType::etNone);
    ReadAttrCompression(element, "compression", data.Compression, TCompressionType::ctNone);
    RequireKnownFormat(element);
    TDataDecoder decoder(FDecompressors, data.Encoding, data.Compression, decodedBefore);

    if (decoder.TileElements()) {
        // One walk over what may be a child per cell: `tile` children are the element's own
        // cells, `chunk` children hold theirs.
        for (const XmlNode child : element.Children()) {
            const std::string_view name = child.Name();
            if (name == "tile")
                AppendTileCell(child, decoder, data.Data);
            else if (name == "chunk")
                ReadChunk(child, decoder, data.Chunks.emplace_back());
        }
        return decoder.Decoded();
    }
    std::string scratch;
    const std::string_view text = TrimControl(element.Text(scratch));
    const XmlNode::Elements chunks = element.Children("chunk");
    const bool hasChunks = chunks.begin() != chunks.end();
    // An infinite map's element holds chunks and only the line breaks between them; that blank
    // text is no CSV or Base64 of its own.
    if (!text.empty() || !hasChunks)
        decoder.DecodeText(text, expectedCells, data.Data);
    for (const XmlNode child : chunks)
        ReadChunk(child, decoder, data.Chunks.emplace_back());
    return decoder.Decoded();
}

void TTiledMap::ReadChunk(const XmlNode& element, TDataDecoder& decoder, TChunk& chunk)
{
    ReadAttrInt(element, "x", chunk.X, 0);
    ReadAttrInt(element, "y", chunk.Y, 0);
    ReadAttrInt(element, "width", chunk.Width, 0);
    ReadAttrInt(element, "height", chunk.Height, 0);
    if (decoder.TileElements()) {
        for (const XmlNode child : element.Children("tile"))
            AppendTileCell(child, decoder, chunk.Data);
        return;
    }
    std::string scratch;
    decoder.DecodeText(TrimControl(element.Text(scratch)), CellsOf(chunk.Width, chunk.Height), chunk.Data);
}

void TTiledMap::ReadImage(const XmlNode& element, TImage& image)
{
    ReadAttr(element, "format", image.Format);
    ReadAttr(element, "source", image.Source);
    ReadAttrColor(element, "trans", image.Trans, DefaultTransparentColor);
    ReadAttrInt(element, "width", image.Width, 0);
    ReadAttrInt(element, "height", image.Height, 0);
    for (const XmlNode child : element.Children()) {
        if (child.Name() == "data")
            ReadData(child, image.Data);
    }
}

void TTiledMap::ReadObjectGroup(const XmlNode& element)
{
    const std::size_t index = FLayers.size();
    TLayer& layer = AppendLayer(element, TLayerType::ltObjectGroup);
    ReadAttrDrawOrder(element, "draworder", layer.DrawOrder, TObjectsDrawOrder::odoTopDown);
    for (const XmlNode child : element.Children()) {
        if (child.Name() == "properties") {
            ReadProperties(child, layer.Properties);
        } else if (child.Name() == "object") {
            const auto i = static_cast<std::size_t>(layer.NewTiledObject());
            const uint16_t given = ReadObject(child, layer.Objects[i]);
            if (!layer.Objects[i].Template.empty())
                NoteTemplateInstance(index, i, given);
        }
    }
}

// An object without a shape child is a rectangle; with several, the last one decides.
uint16_t TTiledMap::ReadObject(const XmlNode& element, TTiledObject& object)
{
    uint16_t given = 0;
    const auto note = [&given](bool present, TObjectGiven value) {
        if (present)
            given |= value;
    };
    ReadAttrInt(element, "id", object.Id, 0);
    note(ReadAttr(element, "name", object.Name), ogName);
    // The editor wrote "class" in place of "type" from version 1.9 on.
    note(ReadAttr(element, "type", object.Type_) || ReadAttr(element, "class", object.Type_), ogType);
    ReadAttrFloat(element, "x", object.X, 0.0f);
    ReadAttrFloat(element, "y", object.Y, 0.0f);
    ReadAttrFloat(element, "width", object.Width, 0.0f);
    ReadAttrFloat(element, "height", object.Height, 0.0f);
    note(ReadAttrFloat(element, "rotation", object.Rotation, 0.0f), ogRotation);
    note(ReadAttrTileId(element, "gid", object.GId, 0), ogGid);
    note(ReadAttrBool(element, "visible", object.Visible, true), ogVisible);
    ReadAttr(element, "template", object.Template);
    object.Primitive = TTileObjectPrimitive::topRectangle;
    for (const XmlNode child : element.Children()) {
        const std::string_view name = child.Name();
        if (name == "properties") {
            ReadProperties(child, object.Properties);
        } else if (name == "ellipse") {
            object.Primitive = TTileObjectPrimitive::topEllipse;
            given |= ogShape;
        } else if (name == "point") {
            object.Primitive = TTileObjectPrimitive::topPoint;
            given |= ogShape;
        } else if (name == "text") {
            object.Primitive = TTileObjectPrimitive::topText;
            ReadText(child, object.Text);
            given |= ogText;
        } else if (name == "polygon" || name == "polyline") {
            object.Primitive = name == "polygon" ? TTileObjectPrimitive::topPoligon : TTileObjectPrimitive::topPolyLine;
            // The text goes to ParsePoints straight from the document, empty when absent.
            ParsePoints(child.AttributeByName("points").value_or(std::string_view()), object.Points);
            given |= ogShape;
        } else if (name == "image") {
            ReadImage(child, object.Image);
            given |= ogImage;
        }
    }
    return given;
}

// Every attribute the element leaves out keeps the editor's default, which the record holds.
void TTiledMap::ReadText(const XmlNode& element, TText& text)
{
    text = TText();
    std::string scratch;
    text.Text = element.Text(scratch);
    const TText defaults;
    if (!ReadAttr(element, "fontfamily", text.FontFamily))
        text.FontFamily = defaults.FontFamily;
    ReadAttrInt(element, "pixelsize", text.PixelSize, defaults.PixelSize);
    ReadAttrBool(element, "wrap", text.Wrap, defaults.Wrap);
    ReadAttrColor(element, "color", text.Color, defaults.Color);
    ReadAttrBool(element, "bold", text.Bold, defaults.Bold);
    ReadAttrBool(element, "italic", text.Italic, defaults.Italic);
    ReadAttrBool(element, "underline", text.Underline, defaults.Underline);
    ReadAttrBool(element, "strikeout", text.Strikeout, defaults.Strikeout);
    ReadAttrBool(element, "kerning", text.Kerning, defaults.Kerning);
    ReadAttrHAlign(element, "halign", text.HAlign, defaults.HAlign);
    ReadAttrVAlign(element, "valign", text.VAlign, defaults.VAlign);
}

void TTiledMap::ParsePoints(std::string_view text, std::vector<TPoint2f>& points)
{
    // One point per space-separated token: room made once per text instead of point by point,
    // and at least doubled, since an object may hold any number of shapes, each appending here.
    const std::size_t needed = points.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1;
    if (needed > points.capacity())
        points.reserve(std::max(needed, points.capacity() * 2));
    const bool plainSeparator = DecimalSeparator() == '.';
    for (;;) {
        TPoint2f& point = points.emplace_back();
        // Editors write "x,y" of short decimals: read in one pass. Anything else, errors included,
        // takes the general way below from the token's start.
        const char* p = text.data();
        const char* const end = p + text.size();
        float quickX = 0.0f;
        float quickY = 0.0f;
        if (plainSeparator && TryReadShortDecimal(p, end, quickX) && p != end && *p == ',' &&
            TryReadShortDecimal(++p, end, quickY) && (p == end || *p == ' ')) {
            point.X = quickX;
            point.Y = quickY;
            if (p == end)
                return;
            text.remove_prefix(static_cast<std::size_t>(p + 1 - text.data()));
            continue;
        }
        const std::size_t space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        const std::size_t comma = token.find(',');
        // A token without a comma has no x text, so it fails on the empty text.
        const std::string_view x = comma == std::string_view::npos ? std::string_view() : token.substr(0, comma);
        const std::string_view y = comma == std::string_view::npos ? token : token.substr(comma + 1);
        point.X = StrToFloatStrict(x);
        point.Y = StrToFloatStrict(y);
        if (space == std::string_view::npos)
            return;
        text.remove_prefix(space + 1);
    }
}

void TTiledMap::ReadImageLayer(const XmlNode& element)
{
    TLayer& layer = AppendLayer(element, TLayerType::ltImageLayer);
    ReadAttrDrawOrder(element, "draworder", layer.DrawOrder, TObjectsDrawOrder::odoTopDown);
    for (const XmlNode child : element.Children()) {
        if (child.Name() == "properties")
            ReadProperties(child, layer.Properties);
        else if (child.Name() == "image")
            ReadImage(child, layer.Image);
    }
}

} // namespace tiled
