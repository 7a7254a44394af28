// JSON layers of every kind, told by their "type": tile layers with their cell data, object
// groups with their objects, image layers, and group layers with the layers they hold.

#include "tiled/Attributes.hpp"
#include "tiled/Decode.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Numbers.hpp"

#include <optional>
#include <string>

namespace tiled {

namespace {

std::optional<TLayerType> LayerTypeOf(std::string_view type)
{
    if (type == "tilelayer")
        return TLayerType::ltLayer;
    if (type == "objectgroup")
        return TLayerType::ltObjectGroup;
    if (type == "imagelayer")
        return TLayerType::ltImageLayer;
    if (type == "group")
        return TLayerType::ltGroup;
    return std::nullopt;
}

bool IsBase64(const TData& data) { return data.Encoding == TEncodingType::etBase64; }

} // namespace

// Every member is read as it comes, into the layer appended at the end of the map's list; what
// its kind does not read is dropped once "type" has told the kind.
void TJsonMapReader::ReadLayer(JsonValue element, TLayerOf owner, int32_t parent, int depth)
{
    const std::size_t index = FMap.FLayers.size();
    TLayer* current = &FMap.FLayers.emplace_back();
    current->Opacity = 1.0f;
    current->Visible = true;
    current->ParallaxX = current->ParallaxY = 1.0f;
    current->Parent = parent;
    TLayerParts parts;
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        JsonValue& value = member.Value;
        TLayer& layer = *current;
        if (key == "layers" && owner == TLayerOf::Map) {
            // A group's layers, read as they come, before its "type" is known: they follow the
            // group in the list, and go again if it proves to be no group.
            if (depth + 1 > MaxGroupDepth)
                throw FormatError(GroupDepthError());
            parts.HasLayers = true;
            for (JsonValue child : value.Items())
                ReadLayer(child, TLayerOf::Map, static_cast<int32_t>(index), depth + 1);
            current = &FMap.FLayers[index];
        } else if (key == "type") {
            parts.HasType = true;
            parts.Type = value.GetString();
        } else if (key == "name") {
            layer.Name = value.GetString();
        } else if (key == "opacity") {
            ReadFloat(value, layer.Opacity, 1.0f);
        } else if (key == "visible") {
            layer.Visible = value.GetBool();
        } else if (key == "x") {
            ReadInt(value, layer.X, 0);
        } else if (key == "y") {
            ReadInt(value, layer.Y, 0);
        } else if (key == "offsetx") {
            ReadInt(value, layer.OffsetX, 0);
            ReadFloat(value, layer.ExactOffsetX, 0.0f);
        } else if (key == "offsety") {
            ReadInt(value, layer.OffsetY, 0);
            ReadFloat(value, layer.ExactOffsetY, 0.0f);
        } else if (key == "id") {
            ReadInt(value, layer.Id, 0);
        } else if (key == "class") {
            layer.Class = value.GetString();
        } else if (key == "locked") {
            layer.Locked = value.GetBool();
        } else if (key == "tintcolor") {
            layer.TintColor = ColorFromText(value.GetString()).value_or(0);
        } else if (key == "parallaxx") {
            ReadFloat(value, layer.ParallaxX, 1.0f);
        } else if (key == "parallaxy") {
            ReadFloat(value, layer.ParallaxY, 1.0f);
        } else if (key == "color") {
            layer.ObjectColor = ColorFromText(value.GetString()).value_or(0);
        } else if (key == "repeatx") {
            layer.RepeatX = value.GetBool();
        } else if (key == "repeaty") {
            layer.RepeatY = value.GetBool();
        } else if (key == "properties") {
            ReadProperties(value, layer.Properties);
        } else if (key == "propertytypes") {
            parts.Types.Read(value);
        } else if (key == "data") {
            ReadDataMember(value, parts.Data, layer.Data.Data, parts.NumberCells);
        } else if (key == "chunks") {
            ReadChunks(value, layer.Data, parts);
        } else if (key == "width") {
            ReadInt(value, parts.Width, 0);
        } else if (key == "height") {
            ReadInt(value, parts.Height, 0);
        } else if (key == "encoding") {
            parts.Encoding = value.GetString();
        } else if (key == "compression") {
            parts.Compression = value.GetString();
        } else if (key == "draworder") {
            layer.DrawOrder = DrawOrderKeyword(value.GetString()).value_or(TObjectsDrawOrder::odoTopDown);
            parts.DrawOrderGiven = true;
        } else if (key == "objects") {
            for (JsonValue item : value.Items()) {
                const auto i = static_cast<std::size_t>(layer.NewTiledObject());
                const uint16_t given = ReadObject(item, layer.Objects[i]);
                if (!layer.Objects[i].Template.empty())
                    FMap.NoteTemplateInstance(index, i, given);
            }
        } else {
            ReadImageMember(member, layer.Image, parts.Image);
        }
    }
    FinishLayer(element, owner, index, parts);
}

void TJsonMapReader::FinishLayer(JsonValue element, TLayerOf owner, std::size_t index, TLayerParts& parts)
{
    std::optional<TLayerType> type = TLayerType::ltObjectGroup;
    if (owner == TLayerOf::Map) {
        if (!parts.HasType)
            element.Raise("has no \"type\"");
        type = LayerTypeOf(parts.Type);
        if (!type)
            throw FormatError("Unsupported layer type \"" + std::string(parts.Type) + "\"");
    }
    if (parts.HasLayers && type != TLayerType::ltGroup)
        DropLayersFrom(index + 1);
    TLayer& layer = FMap.FLayers[index];
    layer.LayerType = *type;
    parts.Types.ApplyTo(layer.Properties);
    if (layer.LayerType != TLayerType::ltImageLayer) {
        layer.X = layer.Y = 0;
        layer.RepeatX = layer.RepeatY = false;
        layer.Image = TImage();
    } else {
        FinishImage(layer.Image, parts.Image);
    }
    if (layer.LayerType != TLayerType::ltObjectGroup)
        layer.Objects.clear();
    if (layer.LayerType == TLayerType::ltLayer) {
        layer.DrawOrder = TObjectsDrawOrder::odoIndex;
        ReadData(parts, layer.Data);
        return;
    }
    layer.Data = TData();
    if (layer.LayerType == TLayerType::ltGroup)
        layer.DrawOrder = TObjectsDrawOrder::odoIndex; // a TMX group has no "draworder" either
    else if (!parts.DrawOrderGiven)
        layer.DrawOrder = TObjectsDrawOrder::odoTopDown;
}

void TJsonMapReader::DropLayersFrom(std::size_t first)
{
    FMap.FLayers.erase(FMap.FLayers.begin() + static_cast<std::ptrdiff_t>(first), FMap.FLayers.end());
    FMap.ReadRemoved(first, FMap.FTilesets.size());
}

// Cells as numbers are read at once; Base64 text waits for its encoding and compression. A
// member written twice counts once, as the last, but the cells read for each count against the
// limit of decoded layer data, which "data" and the chunks share as in TMX.
void TJsonMapReader::ReadDataMember(JsonValue& value, TDataMember& member, std::vector<int32_t>& cells,
                                    std::size_t& numberCells)
{
    member.Value = value;
    member.Text = {};
    cells.clear();
    if (value.IsString()) {
        member.Text = value.GetString();
        return;
    }
    if (!value.AppendUInt32Patterns(cells, MaxDecodedCells - numberCells))
        TDataDecoder::ThrowTooLarge();
    numberCells += cells.size();
}

// An infinite map's cells: each chunk's place and size read as they come, its "data" as a
// layer's "data".
void TJsonMapReader::ReadChunks(JsonValue element, TData& data, TLayerParts& parts)
{
    data.Chunks.clear();
    parts.ChunkData.clear();
    for (JsonValue item : element.Items()) {
        TChunk& chunk = data.Chunks.emplace_back();
        TDataMember& member = parts.ChunkData.emplace_back();
        for (JsonMember field : item.Fields()) {
            const std::string_view key = field.Key;
            if (key == "x")
                ReadInt(field.Value, chunk.X, 0);
            else if (key == "y")
                ReadInt(field.Value, chunk.Y, 0);
            else if (key == "width")
                ReadInt(field.Value, chunk.Width, 0);
            else if (key == "height")
                ReadInt(field.Value, chunk.Height, 0);
            else if (key == "data")
                ReadDataMember(field.Value, member, chunk.Data, parts.NumberCells);
        }
    }
}

// The layer's "data" and "chunks" with its "encoding" and "compression". Numbers are cells as the
// TMX CSV form has them (the editor writes both its CSV and its XML format so); a string is
// Base64, decoded by the TMX reader's decoder. Empty keywords count as absent, unknown ones end
// the load as they do in TMX.
void TJsonMapReader::ReadData(TLayerParts& parts, TData& data)
{
    if (const std::optional<TEncodingType> encoding = DataEncoding(parts.Encoding))
        data.Encoding = *encoding;
    else if (parts.Data.Value.IsArray() || (!parts.ChunkData.empty() && parts.ChunkData[0].Value.IsArray()))
        data.Encoding = TEncodingType::etCSV;
    if (const std::optional<TCompressionType> compression = DataCompression(parts.Compression))
        data.Compression = *compression;
    TDataDecoder decoder(FMap.FDecompressors, data.Encoding, data.Compression);
    DecodeDataMember(parts.Data, decoder, IsBase64(data), CellsOf(parts.Width, parts.Height), data.Data);
    for (std::size_t i = 0; i < data.Chunks.size(); ++i) {
        TChunk& chunk = data.Chunks[i];
        DecodeDataMember(parts.ChunkData[i], decoder, IsBase64(data), CellsOf(chunk.Width, chunk.Height), chunk.Data);
    }
}

void TJsonMapReader::DecodeDataMember(TDataMember& member, TDataDecoder& decoder, bool base64,
                                      std::size_t expectedCells, std::vector<int32_t>& cells)
{
    if (!member.Value)
        return;
    if (member.Value.IsString() != base64)
        member.Value.RaiseKind(base64 ? "a string" : "an array");
    if (base64)
        decoder.DecodeText(member.Text, expectedCells, cells);
}

// An object without a shape is a rectangle; with several, the last one decides.
uint16_t TJsonMapReader::ReadObject(JsonValue element, TTiledObject& object)
{
    using G = TTiledMap::TObjectGiven;
    object.Visible = true;
    object.Primitive = TTileObjectPrimitive::topRectangle;
    TPropertyTypes types;
    uint16_t given = 0;
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        JsonValue& value = member.Value;
        if (key == "id") {
            ReadInt(value, object.Id, 0);
        } else if (key == "name") {
            object.Name = value.GetString();
            given |= G::ogName;
        } else if (key == "type") {
            object.Type_ = value.GetString();
            given |= G::ogType;
        } else if (key == "class") {
            // Written in place of "type" from Tiled 1.9 on.
            if ((given & G::ogType) == 0)
                object.Type_ = value.GetString();
            given |= G::ogType;
        } else if (key == "template") {
            object.Template = value.GetString();
        } else if (key == "point") {
            if (value.GetBool()) {
                object.Primitive = TTileObjectPrimitive::topPoint;
                given |= G::ogShape;
            }
        } else if (key == "text") {
            object.Primitive = TTileObjectPrimitive::topText;
            ReadText(value, object.Text);
            given |= G::ogText;
        } else if (key == "x") {
            ReadFloat(value, object.X, 0.0f);
        } else if (key == "y") {
            ReadFloat(value, object.Y, 0.0f);
        } else if (key == "width") {
            ReadFloat(value, object.Width, 0.0f);
        } else if (key == "height") {
            ReadFloat(value, object.Height, 0.0f);
        } else if (key == "rotation") {
            ReadFloat(value, object.Rotation, 0.0f);
            given |= G::ogRotation;
        } else if (key == "gid") {
            // The tile id rule: the cell value's 32-bit pattern, 0 for a number that is none.
            uint32_t gid = 0;
            value.TryGetUInt32(gid);
            object.GId = static_cast<int32_t>(gid);
            given |= G::ogGid;
        } else if (key == "visible") {
            object.Visible = value.GetBool();
            given |= G::ogVisible;
        } else if (key == "properties") {
            ReadProperties(value, object.Properties);
        } else if (key == "propertytypes") {
            types.Read(value);
        } else if (key == "ellipse") {
            if (value.GetBool()) {
                object.Primitive = TTileObjectPrimitive::topEllipse;
                given |= G::ogShape;
            }
        } else if (key == "polygon" || key == "polyline") {
            object.Primitive = key == "polygon" ? TTileObjectPrimitive::topPoligon : TTileObjectPrimitive::topPolyLine;
            ReadPoints(value, object.Points);
            given |= G::ogShape;
        }
    }
    types.ApplyTo(object.Properties);
    return given;
}

void TJsonMapReader::ReadText(JsonValue element, TText& text)
{
    text = TText();
    for (JsonMember member : element.Fields()) {
        const std::string_view key = member.Key;
        JsonValue& value = member.Value;
        if (key == "text")
            text.Text = value.GetString();
        else if (key == "fontfamily")
            text.FontFamily = value.GetString();
        else if (key == "pixelsize")
            ReadInt(value, text.PixelSize, TText().PixelSize);
        else if (key == "wrap")
            text.Wrap = value.GetBool();
        else if (key == "color")
            text.Color = ColorFromText(value.GetString()).value_or(TText().Color);
        else if (key == "bold")
            text.Bold = value.GetBool();
        else if (key == "italic")
            text.Italic = value.GetBool();
        else if (key == "underline")
            text.Underline = value.GetBool();
        else if (key == "strikeout")
            text.Strikeout = value.GetBool();
        else if (key == "kerning")
            text.Kerning = value.GetBool();
        else if (key == "halign")
            text.HAlign = HAlignKeyword(value.GetString()).value_or(TText().HAlign);
        else if (key == "valign")
            text.VAlign = VAlignKeyword(value.GetString()).value_or(TText().VAlign);
    }
}

// Strict, as the TMX reader converts a "points" text: a coordinate that is no float ends the load.
void TJsonMapReader::ReadPoints(JsonValue element, std::vector<TPoint2f>& points)
{
    points.clear(); // a shape written twice counts once, as every member does
    for (JsonValue item : element.Items()) {
        TPoint2f& point = points.emplace_back();
        for (JsonMember member : item.Fields()) {
            if (member.Key == "x")
                point.X = member.Value.GetFloat();
            else if (member.Key == "y")
                point.Y = member.Value.GetFloat();
        }
    }
}

} // namespace tiled
