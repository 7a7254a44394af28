/*
 * Turns a map model into indented JSON text by walking it from the map down through tilesets,
 * layers, objects and tiles. MapToJson starts the walk; each Write overload or inline lambda emits
 * one JSON object, and they all append to a single JsonWriter passed by reference. That writer
 * decides where commas, line breaks and indentation go, from a few flags it keeps between calls.
 * It does not check the order of calls, so callers must follow each Key with exactly one value and
 * each Begin with its End.
 */
#include "tools/MapJson.hpp"

#include "tiled/EnumNames.hpp"

#include <charconv>
#include <cstdio>

namespace tiled {
namespace {

// Builds the text in one forward pass. As an example, BeginObject, Key("Id"), Value(7), EndObject
// gives an opening brace, a new line with two spaces and "Id": 7, then the closing brace on a line
// of its own.
class JsonWriter {
public:
    // Moves the buffer out, so it is the last call on a writer, after the outermost End.
    std::string Take() { return std::move(out_); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    void Key(std::string_view key)
    {
        Separate();
        String(key);
        out_ += ": ";
        // Makes the next Separate do nothing, which keeps the value on the key's line and puts no
        // comma between them.
        afterKey_ = true;
    }

    void Value(std::string_view s)
    {
        Separate();
        String(s);
    }
    void Value(const std::string& s) { Value(std::string_view(s)); }
    // Without this overload a const char* would pick Value(bool), because pointer to bool is a
    // standard conversion and beats the user-defined one to string_view; the text would print as
    // true. The pointer must not be null.
    void Value(const char* s) { Value(std::string_view(s)); }
    void Value(bool b)
    {
        Separate();
        out_ += b ? "true" : "false";
    }
    // The numeric overloads take int32_t, uint32_t and float. An int64_t or a double fits none of
    // them better than the others, so such a field stops the build as ambiguous instead of being
    // narrowed unnoticed.
    void Value(int32_t v) { Number(std::to_string(v)); }
    void Value(uint32_t v) { Number(std::to_string(v)); }
    void Value(float v)
    {
        char text[32];
        // With no precision given, to_chars writes the shortest text that reads back as the same
        // float, whatever the locale: 0.1f gives 0.1 and 1.0f gives 1. It adds no terminating
        // null, hence the string made from the range up to result.ptr; 32 characters are enough
        // for the longest such text.
        const auto result = std::to_chars(text, text + sizeof text, v);
        Number(std::string(text, result.ptr));
    }

    // Long lists of numbers go on one line: a 512 x 512 layer would otherwise print a million lines.
    void CompactCells(const std::vector<int32_t>& cells)
    {
        // Called once for the whole array. The cells bypass Value and the brackets bypass Open and
        // Close, so depth_ and first_ stay those of the enclosing container.
        Separate();
        out_ += '[';
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                out_ += ", ";
            // The model holds cells as signed numbers, yet the top bit may be set. Cell 1 with bit
            // 31 set is stored as -2147483647 and prints as 2147483649.
            out_ += std::to_string(static_cast<uint32_t>(cells[i]));
        }
        out_ += ']';
    }

private:
    void Open(char c)
    {
        // Runs before depth_ grows, since the bracket is itself an element of the container around
        // it and needs that one's comma and indentation.
        Separate();
        out_ += c;
        ++depth_;
        first_ = true;
    }
    void Close(char c)
    {
        // Lowered before the line break, so that the closing bracket lines up with the line that
        // opened it.
        --depth_;
        // first_ is still true when nothing was written since the matching Open, so an empty
        // container prints as [] or {} without a line break.
        if (!first_)
            NewLine();
        out_ += c;
        first_ = false;
    }
    void Number(const std::string& text)
    {
        Separate();
        out_ += text;
    }
    // Called ahead of every key, value and opening bracket. It separates by position: nothing
    // after a key, nothing at the root, a line break before the first element of a container, and
    // a comma with a line break before later ones.
    void Separate()
    {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        // The root value has no siblings, and a line break here would put an empty line at the top
        // of the text.
        if (depth_ == 0)
            return;
        if (!first_)
            out_ += ',';
        NewLine();
        first_ = false;
    }
    void NewLine()
    {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    }
    void String(std::string_view s)
    {
        out_ += '"';
        // Read as unsigned, since where char is signed the bytes of non-ASCII UTF-8 would be
        // negative and fall into the c < 0x20 branch. As it is, they are copied unchanged.
        for (unsigned char c : s) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out_ += escaped;
                } else {
                    out_ += static_cast<char>(c);
                }
            }
        }
        out_ += '"';
    }

    std::string out_;
    int depth_ = 0;
    // True until the innermost open container gets its first element. One flag serves all depths:
    // when a container closes, its parent is known to hold at least that child, so Close sets
    // false. Were it left true after an empty list, the next key would lose its comma.
    bool first_ = true;
    // A key has been written and its value is still due.
    bool afterKey_ = false;
};

// Writes the key and the array under it, so it is called where a Key would be, not after one. The
// callback must emit exactly one value per item; an empty vector still gives its key, with [].
template <typename T, typename F> void List(JsonWriter& w, std::string_view key, const std::vector<T>& items, F&& each)
{
    w.Key(key);
    w.BeginArray();
    for (const T& item : items)
        each(w, item);
    w.EndArray();
}

// The Write overloads stand in order of use, from leaf types to the tileset, as none is declared
// ahead. A new one goes above its first caller. They emit a value without a key, so the caller
// writes the Key first.
void Write(JsonWriter& w, const TProperty& p)
{
    w.BeginObject();
    // The comma operator guarantees that Key runs before Value.
    w.Key("Name"), w.Value(p.Name);
    w.Key("Value"), w.Value(p.Value);
    w.Key("AType"), w.Value(p.AType);
    w.Key("PropertyType"), w.Value(p.PropertyType);
    w.EndObject();
}

// Like List, brings its own key and must not follow a Key call.
void Properties(JsonWriter& w, const std::vector<TProperty>& list)
{
    List(w, "Properties", list, [](JsonWriter& jw, const TProperty& p) { Write(jw, p); });
}

// Data and Chunks are both written whichever of them the layer uses, so the unused one appears as
// an empty array and readers find the same keys each time.
void Write(JsonWriter& w, const TData& d)
{
    w.BeginObject();
    w.Key("Encoding"), w.Value(ToString(d.Encoding));
    w.Key("Compression"), w.Value(ToString(d.Compression));
    w.Key("Data"), w.CompactCells(d.Data);
    List(w, "Chunks", d.Chunks, [](JsonWriter& jw, const TChunk& c) {
        jw.BeginObject();
        jw.Key("X"), jw.Value(c.X);
        jw.Key("Y"), jw.Value(c.Y);
        jw.Key("Width"), jw.Value(c.Width);
        jw.Key("Height"), jw.Value(c.Height);
        jw.Key("Data"), jw.CompactCells(c.Data);
        jw.EndObject();
    });
    w.EndObject();
}

void Write(JsonWriter& w, const TImage& i)
{
    w.BeginObject();
    w.Key("Format"), w.Value(i.Format);
    w.Key("Source"), w.Value(i.Source);
    w.Key("Trans"), w.Value(i.Trans);
    w.Key("Width"), w.Value(i.Width);
    w.Key("Height"), w.Value(i.Height);
    w.Key("Data"), Write(w, i.Data);
    w.EndObject();
}

// Keeps the model's nesting, an object whose only key is Data, although callers pass the inner
// array. N is deduced, so the same code serves arrays of different lengths.
template <std::size_t N> void Vector(JsonWriter& w, const std::array<int32_t, N>& data)
{
    w.BeginObject();
    w.Key("Data");
    w.BeginArray();
    for (int32_t v : data)
        w.Value(v);
    w.EndArray();
    w.EndObject();
}

void Write(JsonWriter& w, const TText& t)
{
    w.BeginObject();
    w.Key("Text"), w.Value(t.Text);
    w.Key("FontFamily"), w.Value(t.FontFamily);
    w.Key("PixelSize"), w.Value(t.PixelSize);
    w.Key("Wrap"), w.Value(t.Wrap);
    w.Key("Color"), w.Value(t.Color);
    w.Key("Bold"), w.Value(t.Bold);
    w.Key("Italic"), w.Value(t.Italic);
    w.Key("Underline"), w.Value(t.Underline);
    w.Key("Strikeout"), w.Value(t.Strikeout);
    w.Key("Kerning"), w.Value(t.Kerning);
    w.Key("HAlign"), w.Value(ToString(t.HAlign));
    w.Key("VAlign"), w.Value(ToString(t.VAlign));
    w.EndObject();
}

void Write(JsonWriter& w, const TTiledObject& o)
{
    w.BeginObject();
    w.Key("Id"), w.Value(o.Id);
    w.Key("Name"), w.Value(o.Name);
    w.Key("Type_"), w.Value(o.Type_);
    w.Key("X"), w.Value(o.X);
    w.Key("Y"), w.Value(o.Y);
    w.Key("Width"), w.Value(o.Width);
    w.Key("Height"), w.Value(o.Height);
    w.Key("Rotation"), w.Value(o.Rotation);
    // Printed unsigned like the cells of a layer, so that a set top bit does not turn the number
    // negative.
    w.Key("GId"), w.Value(static_cast<uint32_t>(o.GId));
    w.Key("Visible"), w.Value(o.Visible);
    Properties(w, o.Properties);
    List(w, "Points", o.Points, [](JsonWriter& jw, const TPoint2f& p) {
        jw.BeginObject();
        jw.Key("X"), jw.Value(p.X);
        jw.Key("Y"), jw.Value(p.Y);
        jw.EndObject();
    });
    // Primitive, Image and Text are written for every object, whatever its kind; a reader tells
    // kinds apart by the values, not by which keys exist.
    w.Key("Primitive"), w.Value(ToString(o.Primitive));
    w.Key("Image"), Write(w, o.Image);
    w.Key("Template"), w.Value(o.Template);
    w.Key("Text"), Write(w, o.Text);
    w.EndObject();
}

// One set of keys serves all kinds of layer: cells, objects and image are written whatever
// LayerType says. Layers do not nest in the output either, as Parent is written as a plain value
// and no child layers are visited.
void Write(JsonWriter& w, const TLayer& l)
{
    w.BeginObject();
    w.Key("Name"), w.Value(l.Name);
    w.Key("Opacity"), w.Value(l.Opacity);
    w.Key("Visible"), w.Value(l.Visible);
    w.Key("OffsetX"), w.Value(l.OffsetX);
    w.Key("OffsetY"), w.Value(l.OffsetY);
    Properties(w, l.Properties);
    w.Key("Data"), Write(w, l.Data);
    w.Key("IsLayerAnObjectGroup"), w.Value(l.IsLayerAnObjectGroup);
    w.Key("Color"), w.Value(l.Color);
    w.Key("X"), w.Value(l.X);
    w.Key("Y"), w.Value(l.Y);
    w.Key("Width"), w.Value(l.Width);
    w.Key("Height"), w.Value(l.Height);
    w.Key("DrawOrder"), w.Value(ToString(l.DrawOrder));
    List(w, "Objects", l.Objects, [](JsonWriter& jw, const TTiledObject& o) { Write(jw, o); });
    w.Key("LayerType"), w.Value(ToString(l.LayerType));
    w.Key("Image"), Write(w, l.Image);
    w.Key("Id"), w.Value(l.Id);
    w.Key("Class"), w.Value(l.Class);
    w.Key("TintColor"), w.Value(l.TintColor);
    w.Key("ParallaxX"), w.Value(l.ParallaxX);
    w.Key("ParallaxY"), w.Value(l.ParallaxY);
    w.Key("Locked"), w.Value(l.Locked);
    w.Key("ExactOffsetX"), w.Value(l.ExactOffsetX);
    w.Key("ExactOffsetY"), w.Value(l.ExactOffsetY);
    w.Key("Parent"), w.Value(l.Parent);
    w.Key("IsTileCollisionGroup"), w.Value(l.IsTileCollisionGroup);
    w.Key("RepeatX"), w.Value(l.RepeatX);
    w.Key("RepeatY"), w.Value(l.RepeatY);
    w.EndObject();
}

void Write(JsonWriter& w, const TTile& t)
{
    w.BeginObject();
    w.Key("Id"), w.Value(t.Id);
    w.Key("Terrain"), Vector(w, t.Terrain.Data);
    w.Key("Probability"), w.Value(t.Probability);
    Properties(w, t.Properties);
    w.Key("Image"), Write(w, t.Image);
    // A tile's shapes are held as layers, so they pass through the layer overload and come out
    // with the full set of layer keys.
    List(w, "ObjectGroup", t.ObjectGroup, [](JsonWriter& jw, const TLayer& l) { Write(jw, l); });
    List(w, "Animation", t.Animation, [](JsonWriter& jw, const TFrame& f) {
        jw.BeginObject();
        jw.Key("TileId"), jw.Value(f.TileId);
        jw.Key("Duration"), jw.Value(f.Duration);
        jw.EndObject();
    });
    w.Key("Type_"), w.Value(t.Type_);
    // ImageRect is written by hand in place. Its EndObject must come before the one that closes
    // the tile.
    w.Key("ImageRect");
    w.BeginObject();
    w.Key("Left"), w.Value(t.ImageRect.Left);
    w.Key("Top"), w.Value(t.ImageRect.Top);
    w.Key("Width"), w.Value(t.ImageRect.Width);
    w.Key("Height"), w.Value(t.ImageRect.Height);
    w.EndObject();
    w.EndObject();
}

void Write(JsonWriter& w, const TWangColor& c)
{
    w.BeginObject();
    w.Key("Name"), w.Value(c.Name);
    w.Key("Class"), w.Value(c.Class);
    w.Key("Color"), w.Value(c.Color);
    w.Key("Tile"), w.Value(c.Tile);
    w.Key("Probability"), w.Value(c.Probability);
    Properties(w, c.Properties);
    w.EndObject();
}

void Write(JsonWriter& w, const TWangSet& s)
{
    w.BeginObject();
    w.Key("Name"), w.Value(s.Name);
    w.Key("Class"), w.Value(s.Class);
    w.Key("Type"), w.Value(s.Type);
    w.Key("Tile"), w.Value(s.Tile);
    Properties(w, s.Properties);
    List(w, "Colors", s.Colors, [](JsonWriter& jw, const TWangColor& c) { Write(jw, c); });
    List(w, "WangTiles", s.WangTiles, [](JsonWriter& jw, const TWangTile& t) {
        jw.BeginObject();
        jw.Key("TileId"), jw.Value(t.TileId);
        jw.Key("WangId");
        jw.BeginArray();
        // The indices are held in bytes; the cast names the int32_t overload, so index 2 prints as
        // the number 2.
        for (const uint8_t index : t.WangId)
            jw.Value(static_cast<int32_t>(index));
        jw.EndArray();
        jw.EndObject();
    });
    w.EndObject();
}

void Write(JsonWriter& w, const TTileset& t)
{
    w.BeginObject();
    w.Key("FirstGID"), w.Value(t.FirstGID);
    w.Key("Source"), w.Value(t.Source);
    w.Key("Name"), w.Value(t.Name);
    w.Key("TileWidth"), w.Value(t.TileWidth);
    w.Key("TileHeight"), w.Value(t.TileHeight);
    w.Key("Spacing"), w.Value(t.Spacing);
    w.Key("Margin"), w.Value(t.Margin);
    w.Key("TileCount"), w.Value(t.TileCount);
    w.Key("Columns"), w.Value(t.Columns);
    w.Key("TileOffset"), Vector(w, t.TileOffset.Data);
    Properties(w, t.Properties);
    w.Key("Image"), Write(w, t.Image);
    List(w, "Tiles", t.Tiles, [](JsonWriter& jw, const TTile& tile) { Write(jw, tile); });
    List(w, "TerrainTypes", t.TerrainTypes, [](JsonWriter& jw, const TTerrain& terrain) {
        jw.BeginObject();
        jw.Key("Name"), jw.Value(terrain.Name);
        jw.Key("Tile"), jw.Value(terrain.Tile);
        Properties(jw, terrain.Properties);
        jw.EndObject();
    });
    w.Key("Class"), w.Value(t.Class);
    w.Key("ObjectAlignment"), w.Value(ToString(t.ObjectAlignment));
    w.Key("TileRenderSize"), w.Value(ToString(t.TileRenderSize));
    w.Key("FillMode"), w.Value(ToString(t.FillMode));
    // Grid and Transformations are opened and closed here by hand. A missing EndObject would put
    // all the keys that follow inside the nested object.
    w.Key("Grid");
    w.BeginObject();
    w.Key("Orientation"), w.Value(ToString(t.Grid.Orientation));
    w.Key("Width"), w.Value(t.Grid.Width);
    w.Key("Height"), w.Value(t.Grid.Height);
    w.EndObject();
    w.Key("Transformations");
    w.BeginObject();
    w.Key("HFlip"), w.Value(t.Transformations.HFlip);
    w.Key("VFlip"), w.Value(t.Transformations.VFlip);
    w.Key("Rotate"), w.Value(t.Transformations.Rotate);
    w.Key("PreferUntransformed"), w.Value(t.Transformations.PreferUntransformed);
    w.EndObject();
    List(w, "WangSets", t.WangSets, [](JsonWriter& jw, const TWangSet& set) { Write(jw, set); });
    w.EndObject();
}

} // namespace

// Keys come out in the order of the calls below, so the same map gives the same text and two
// outputs can be compared line by line. Moving a call changes the output.
std::string MapToJson(const TTiledMap& map)
{
    JsonWriter w;
    w.BeginObject();
    w.Key("Version"), w.Value(map.Version());
    w.Key("Orientation"), w.Value(ToString(map.Orientation()));
    w.Key("Width"), w.Value(map.Width());
    w.Key("Height"), w.Value(map.Height());
    w.Key("TileWidth"), w.Value(map.TileWidth());
    w.Key("TileHeight"), w.Value(map.TileHeight());
    w.Key("BackgroundColor"), w.Value(map.BackgroundColor());
    w.Key("RenderOrder"), w.Value(ToString(map.RenderOrder()));
    w.Key("Infinite"), w.Value(map.Infinite());
    w.Key("SourceRoot"), w.Value(map.SourceRoot());
    w.Key("Active"), w.Value(map.Active());
    List(w, "Tilesets", map.Tilesets(), [](JsonWriter& jw, const TTileset& t) { Write(jw, t); });
    Properties(w, map.Properties());
    List(w, "Layers", map.Layers(), [](JsonWriter& jw, const TLayer& l) { Write(jw, l); });
    // The parameters go straight into the root object, without a key of their own for the group,
    // so their names must not clash with the keys above.
    const TMapParameters& p = map.Parameters();
    w.Key("HexSideLength"), w.Value(p.HexSideLength);
    w.Key("StaggerAxis"), w.Value(ToString(p.StaggerAxis));
    w.Key("StaggerIndex"), w.Value(ToString(p.StaggerIndex));
    w.Key("Class"), w.Value(p.Class);
    w.Key("ParallaxOriginX"), w.Value(p.ParallaxOriginX);
    w.Key("ParallaxOriginY"), w.Value(p.ParallaxOriginY);
    w.Key("NextLayerId"), w.Value(p.NextLayerId);
    w.Key("NextObjectId"), w.Value(p.NextObjectId);
    w.Key("TiledVersion"), w.Value(p.TiledVersion);
    w.EndObject();
    std::string json = w.Take();
    // Added after Take, because the writer itself ends at the closing brace.
    json += '\n';
    return json;
}

} // namespace tiled
