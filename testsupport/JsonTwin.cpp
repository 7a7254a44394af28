/*
 * Parses XML with pugixml, builds a tree of JSON values from it and writes that tree as text. The
 * three public functions check the root element, and the builders below them turn one kind of
 * element each into a node, calling one another for nested elements. Attributes are copied first,
 * typed by a table of element and attribute names; defaults, properties and child elements then
 * fill in or replace members. Sorting and indentation are left to the final writing, so builders
 * may add members in whatever order suits them. XML handles point into the parsed document, which
 * must live until the tree is built.
 */
#include "testsupport/JsonTwin.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

// A JSON value; an object's members are written sorted by key, as the editor writes them.
class Node {
public:
    // Literal text is written bare and String text is quoted and escaped, so whoever makes a
    // Literal must pass text that is already valid JSON.
    enum class Kind { Null, Literal, String, Array, Object };

    static Node Literal(std::string text) { return Node(Kind::Literal, std::move(text)); } // numbers, true, false
    static Node String(std::string text) { return Node(Kind::String, std::move(text)); }
    static Node Bool(bool b) { return Literal(b ? "true" : "false"); }
    static Node Integer(int64_t v) { return Literal(std::to_string(v)); }
    static Node Array() { return Node(Kind::Array, {}); }
    static Node Object() { return Node(Kind::Object, {}); }

    // The reference points into this node's vector, so it holds only until the next item is added
    // here. Finish filling a child before adding its sibling.
    Node& Add(Node item)
    {
        items_.push_back(std::move(item));
        return items_.back();
    }
    // A key given twice keeps one member: the later value replaces the earlier one. This lets a
    // builder copy all attributes and then correct single members. The returned reference has the
    // same short life as that of Add.
    Node& Set(const std::string& key, Node value)
    {
        const auto at = std::find(keys_.begin(), keys_.end(), key);
        if (at != keys_.end())
            return items_[static_cast<std::size_t>(at - keys_.begin())] = std::move(value);
        keys_.push_back(key);
        return Add(std::move(value));
    }
    // Sets the member unless the element gave it already.
    void Default(const std::string& key, Node value)
    {
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end())
            Set(key, std::move(value));
    }
    bool Empty() const { return items_.empty(); }

    // The depth is the level of the line this value starts on: nested lines are indented one step
    // further, and an object's closing brace returns to this depth.
    void Write(std::string& out, int depth) const
    {
        switch (kind_) {
        case Kind::Null:
            out += "null";
            return;
        case Kind::Literal:
            out += text_;
            return;
        case Kind::String:
            Quote(out, text_);
            return;
        case Kind::Array:
            WriteArray(out, depth);
            return;
        case Kind::Object:
            WriteObject(out, depth);
            return;
        }
    }

private:
    Node(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    static void Quote(std::string& out, std::string_view s)
    {
        out += '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // Six characters and the terminating zero fit. The casts to unsigned char matter
                // where char is signed: a UTF-8 byte would otherwise be negative and count as a
                // control character.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
        out += '"';
    }

    static void NewLine(std::string& out, int depth)
    {
        out += '\n';
        out.append(static_cast<std::size_t>(depth), ' ');
    }

    // Scalars on one line ("data":[1, 2, 3]); objects one to a line.
    void WriteArray(std::string& out, int depth) const
    {
        out += '[';
        // This is true for an empty array as well, which is therefore written as [] on one line.
        const bool scalars = std::all_of(items_.begin(), items_.end(),
                                         [](const Node& n) { return n.kind_ != Kind::Array && n.kind_ != Kind::Object; });
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (i > 0)
                out += scalars ? ", " : ",";
            if (!scalars)
                NewLine(out, depth + 1);
            items_[i].Write(out, depth + 1);
        }
        out += ']';
    }

    void WriteObject(std::string& out, int depth) const
    {
        // Sorts positions instead of the members themselves, because keys_ and items_ must stay in
        // step. With keys "y", "id" the order becomes 1, 0. Keys compare byte by byte, so capitals
        // come before small letters.
        std::vector<std::size_t> order(keys_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys_[a] < keys_[b]; });
        out += '{';
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0)
                out += ',';
            NewLine(out, depth + 1);
            Quote(out, keys_[order[i]]);
            out += ':';
            items_[order[i]].Write(out, depth + 1);
        }
        NewLine(out, depth);
        out += '}';
    }

    Kind kind_;
    std::string text_;
    // For an object, keys_[i] names items_[i], and Set keeps both vectors the same length. For an
    // array this stays empty.
    std::vector<std::string> keys_;
    std::vector<Node> items_;
};

// A number the editor stores as a double: written in the shortest form that reads back, whole
// numbers without a fraction.
Node Float(std::string_view text)
{
    // from_chars ignores the locale and takes neither leading spaces nor a plus sign. The whole
    // text must be used up: "2.50" gives 2.5 and "3.0" gives 3, while an empty text, "4px" or a
    // value out of range throws.
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error("not a number: " + std::string(text));
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room.
    char out[32];
    return Node::Literal(std::string(out, std::to_chars(out, out + sizeof out, value).ptr));
}

// How an attribute's text becomes JSON; Typed does the conversion.
enum class Type { String, Int, Float, Bool };

// How the editor types each attribute it writes as a JSON member; every other one is a string.
Type TypeOf(std::string_view element, std::string_view attribute)
{
    // Built once, on the first call. The keys are views of string literals, which live as long as
    // the program; a key made from a temporary string would dangle. The same attribute name can
    // differ by element: "x" is a whole number on a layer and a double on an object.
    static const std::map<std::string_view, std::map<std::string_view, Type>> types = [] {
        const std::map<std::string_view, Type> layer{
            {"id", Type::Int},         {"width", Type::Int},         {"height", Type::Int},
            {"x", Type::Int},          {"y", Type::Int},             {"opacity", Type::Float},
            {"offsetx", Type::Float},  {"offsety", Type::Float},     {"visible", Type::Bool},
            {"locked", Type::Bool},    {"parallaxx", Type::Float},   {"parallaxy", Type::Float},
            {"repeatx", Type::Bool},   {"repeaty", Type::Bool},
        };
        return std::map<std::string_view, std::map<std::string_view, Type>>{
            {"map",
             {{"width", Type::Int}, {"height", Type::Int}, {"tilewidth", Type::Int}, {"tileheight", Type::Int},
              {"nextlayerid", Type::Int}, {"nextobjectid", Type::Int}, {"compressionlevel", Type::Int},
              {"infinite", Type::Bool}, {"hexsidelength", Type::Int}, {"parallaxoriginx", Type::Float},
              {"parallaxoriginy", Type::Float}}},
            {"tileset",
             {{"firstgid", Type::Int}, {"tilewidth", Type::Int}, {"tileheight", Type::Int}, {"spacing", Type::Int},
              {"margin", Type::Int}, {"tilecount", Type::Int}, {"columns", Type::Int}}},
            {"tileoffset", {{"x", Type::Int}, {"y", Type::Int}}},
            {"layer", layer},
            {"objectgroup", layer},
            {"imagelayer", layer},
            {"group", layer},
            {"object",
             {{"id", Type::Int}, {"gid", Type::Int}, {"x", Type::Float}, {"y", Type::Float}, {"width", Type::Float},
              {"height", Type::Float}, {"rotation", Type::Float}, {"visible", Type::Bool}}},
            {"tile",
             {{"id", Type::Int}, {"probability", Type::Float}, {"x", Type::Int}, {"y", Type::Int},
              {"width", Type::Int}, {"height", Type::Int}}},
            {"grid", {{"width", Type::Int}, {"height", Type::Int}}},
            {"transformations",
             {{"hflip", Type::Bool}, {"vflip", Type::Bool}, {"rotate", Type::Bool},
              {"preferuntransformed", Type::Bool}}},
            {"wangset", {{"tile", Type::Int}}},
            {"wangcolor", {{"tile", Type::Int}, {"probability", Type::Float}}},
            {"frame", {{"tileid", Type::Int}, {"duration", Type::Int}}},
            {"text",
             {{"pixelsize", Type::Int}, {"wrap", Type::Bool}, {"bold", Type::Bool}, {"italic", Type::Bool},
              {"underline", Type::Bool}, {"strikeout", Type::Bool}, {"kerning", Type::Bool}}},
            {"chunk", {{"x", Type::Int}, {"y", Type::Int}, {"width", Type::Int}, {"height", Type::Int}}},
        };
    }();
    const auto e = types.find(element);
    if (e == types.end())
        return Type::String;
    const auto a = e->second.find(attribute);
    return a == e->second.end() ? Type::String : a->second;
}

// Integer text is copied without parsing, so it must already be a valid JSON number. For a Bool,
// "0" and "false" are false and anything else is true, since TMX writes flags as 0 and 1.
Node Typed(Type type, std::string_view text)
{
    switch (type) {
    case Type::Int:
        return Node::Literal(std::string(text));
    case Type::Float:
        return Float(text);
    case Type::Bool:
        return Node::Bool(text != "0" && text != "false");
    case Type::String:
        break;
    }
    return Node::String(std::string(text));
}

// The element's attributes as members; `renamed` gives some of them another key.
void Attributes(const pugi::xml_node& element, Node& object, const std::map<std::string_view, std::string_view>& renamed = {})
{
    for (const pugi::xml_attribute& a : element.attributes()) {
        // The new name affects the key alone. The type is still looked up under the attribute's
        // own name, so the table needs no entry for renamed keys.
        const auto rename = renamed.find(a.name());
        const std::string key(rename == renamed.end() ? a.name() : rename->second);
        object.Set(key, Typed(TypeOf(element.name(), a.name()), a.value()));
    }
}

// Unsigned, because a cell may use all 32 bits: 2147483649 has the top bit set and would not fit a
// signed int. Text that is empty or too large leaves the value at 0.
uint32_t Cell(std::string_view text)
{
    uint32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Characters other than digits and commas are dropped, which removes the line breaks between rows:
// "1,2,\n3" gives 1, 2, 3. An empty place between two commas counts as 0, so later cells keep
// their position.
Node CsvCells(std::string_view text)
{
    Node cells = Node::Array();
    std::string piece;
    for (const char c : text) {
        if (c == ',') {
            cells.Add(Node::Integer(Cell(piece)));
            piece.clear();
        } else if (c >= '0' && c <= '9') {
            piece += c;
        }
    }
    // The last number has no comma after it and is added here. After a trailing comma the piece is
    // empty and no extra cell appears.
    if (!piece.empty())
        cells.Add(Node::Integer(Cell(piece)));
    return cells;
}

// The text of a `data` or `chunk` element in the layer's format: numbers for CSV and `tile`
// elements, the Base64 text without its line breaks otherwise.
Node Cells(const pugi::xml_node& element, std::string_view encoding)
{
    // The encoding is passed in because a chunk does not state it; it stands on the enclosing data
    // element.
    if (encoding == "csv")
        return CsvCells(element.text().get());
    // Without an encoding each cell is a child element, and one without a "gid" attribute counts
    // as 0, an empty cell.
    if (encoding.empty()) {
        Node cells = Node::Array();
        for (const pugi::xml_node& tile : element.children("tile"))
            cells.Add(Node::Integer(tile.attribute("gid").as_uint()));
        return cells;
    }
    std::string text;
    for (const char c : std::string_view(element.text().get()))
        if (static_cast<unsigned char>(c) > 0x20)
            text += c;
    return Node::String(text);
}

// Moves the cell data and its format into the layer itself, as JSON has no separate data object.
// CSV is not named as an encoding, since its cells become a plain array of numbers.
void Data(const pugi::xml_node& data, Node& layer)
{
    const std::string_view encoding = data.attribute("encoding").value();
    if (!encoding.empty() && encoding != "csv")
        layer.Set("encoding", Node::String(std::string(encoding)));
    // On a pugixml attribute, empty() asks whether the attribute is missing, not whether its value
    // is blank. The same test is used throughout these builders.
    if (!data.attribute("compression").empty())
        layer.Set("compression", Node::String(data.attribute("compression").value()));
    // A map of fixed size has one block of cells and ends here; an infinite one has chunks, each
    // with its own position and size.
    if (!data.child("chunk")) {
        layer.Set("data", Cells(data, encoding));
        return;
    }
    // This reference points into the layer, so the layer must get no further member while the loop
    // fills the chunks.
    Node& chunks = layer.Set("chunks", Node::Array());
    for (const pugi::xml_node& chunk : data.children("chunk")) {
        Node& c = chunks.Add(Node::Object());
        Attributes(chunk, c);
        c.Set("data", Cells(chunk, encoding));
    }
}

// Here a bool is true for exactly "true", unlike the 0 and 1 of attributes. An object property
// holds an object's id and is written as a number. Types without a case of their own, such as
// colors and files, stay strings.
Node PropertyValue(std::string_view type, std::string_view text)
{
    if (type == "int" || type == "object")
        return Node::Literal(std::string(text));
    if (type == "float")
        return Float(text);
    if (type == "bool")
        return Node::Bool(text == "true");
    return Node::String(std::string(text));
}

Node ClassMembers(const pugi::xml_node& property);

// Appends to a list given by the caller, so that the contents of several elements can be gathered
// in one array. A property without a type is a string, and JSON has to say so.
void AppendProperties(const pugi::xml_node& properties, Node& list)
{
    for (const pugi::xml_node& p : properties.children("property")) {
        Node& item = list.Add(Node::Object());
        const std::string_view type = p.attribute("type").empty() ? "string" : p.attribute("type").value();
        item.Set("name", Node::String(p.attribute("name").value()));
        item.Set("type", Node::String(std::string(type)));
        if (!p.attribute("propertytype").empty())
            item.Set("propertytype", Node::String(p.attribute("propertytype").value()));
        // A class property has members in place of a single value. For the others, a missing
        // "value" attribute means the text is the element's content, where TMX puts strings of
        // several lines; a present but blank value stays an empty string.
        if (type == "class")
            item.Set("value", ClassMembers(p));
        else
            item.Set("value", PropertyValue(type, p.attribute("value").empty() ? p.text().get() : p.attribute("value").value()));
    }
}

// Gives an object from member name to bare value, without the type entries a property list has.
// Class members nest by recursion. A class property with no members listed gives an empty object.
Node ClassMembers(const pugi::xml_node& property)
{
    Node members = Node::Object();
    for (const pugi::xml_node& p : property.child("properties").children("property")) {
        const std::string_view type = p.attribute("type").value();
        members.Set(p.attribute("name").value(),
                    type == "class" ? ClassMembers(p) : PropertyValue(type, p.attribute("value").value()));
    }
    return members;
}

// Several `properties` elements make one list.
void PropertiesOf(const pugi::xml_node& element, Node& object)
{
    // An element without properties gets no "properties" member at all, not an empty array.
    Node list = Node::Array();
    for (const pugi::xml_node& properties : element.children("properties"))
        AppendProperties(properties, list);
    if (!list.Empty())
        object.Set("properties", std::move(list));
}

// An `image` element as members of its owner.
void Image(const pugi::xml_node& image, Node& owner)
{
    // Size and color are left out when the element does not give them, while the source is written
    // in any case. The color gets a leading "#": "ff00ff" becomes "#ff00ff".
    owner.Set("image", Node::String(image.attribute("source").value()));
    if (!image.attribute("width").empty())
        owner.Set("imagewidth", Node::Literal(image.attribute("width").value()));
    if (!image.attribute("height").empty())
        owner.Set("imageheight", Node::Literal(image.attribute("height").value()));
    if (!image.attribute("trans").empty())
        owner.Set("transparentcolor", Node::String(std::string("#") + image.attribute("trans").value()));
}

// Splits at spaces, then each pair at its comma: "0,0 16,8.5" gives x 0, y 0 and x 16, y 8.5.
// Pairs must be parted by a single space, because an empty pair makes Float throw.
Node Points(std::string_view text)
{
    Node points = Node::Array();
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view pair = text.substr(0, space);
        const std::size_t comma = pair.find(',');
        Node& point = points.Add(Node::Object());
        point.Set("x", Float(pair.substr(0, comma)));
        point.Set("y", Float(pair.substr(comma + 1)));
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return points;
}

// A map's object, or with `inTemplate` a template's (which has no position). The members every
// object has are written at their defaults where the element leaves them out; a template's
// instance writes only what it changes.
Node Object(const pugi::xml_node& element, const SourceRename& rename, bool inTemplate = false)
{
    Node object = Node::Object();
    Attributes(element, object);
    // Attributes has already copied the template's name, so it is replaced only when there is a
    // rename function; calling an empty std::function would throw. Nothing is defaulted in this
    // branch, since a default would look like a change to the template.
    if (!element.attribute("template").empty()) {
        if (rename)
            object.Set("template", Node::String(rename(element.attribute("template").value())));
    } else {
        // Tiled 1.9 wrote an object's class as "class" in place of "type".
        object.Default("name", Node::String(""));
        if (element.attribute("class").empty())
            object.Default("type", Node::String(""));
        for (const char* key : {"x", "y", "width", "height", "rotation"})
            if (!inTemplate || (key != std::string_view("x") && key != std::string_view("y")))
                object.Default(key, Node::Integer(0));
        object.Default("visible", Node::Bool(true));
    }
    // From here on template instances and plain objects are treated alike: properties and shapes
    // appear when the element has them.
    PropertiesOf(element, object);
    for (const pugi::xml_node& child : element.children()) {
        const std::string_view name = child.name();
        // These shapes have no data of their own, so the element's presence becomes a true flag.
        if (name == "ellipse" || name == "point") {
            object.Set(std::string(name), Node::Bool(true));
        } else if (name == "polygon" || name == "polyline") {
            object.Set(std::string(name), Points(child.attribute("points").value()));
        } else if (name == "text") {
            // The font settings and the characters share one object, so the content sits in a
            // "text" member inside the "text" member.
            Node& text = object.Set("text", Node::Object());
            Attributes(child, text);
            text.Set("text", Node::String(child.text().get()));
        }
    }
    return object;
}

// Declared early because Layer and LayerList call each other: a group layer holds a list of
// layers, to any depth.
Node Layer(const pugi::xml_node& element, const SourceRename& rename);

// Keeps document order, which is the drawing order of the layers. Other children, such as
// properties and tilesets, are passed over and handled by the callers.
Node LayerList(const pugi::xml_node& parent, const SourceRename& rename)
{
    Node layers = Node::Array();
    for (const pugi::xml_node& child : parent.children()) {
        const std::string_view name = child.name();
        if (name == "layer" || name == "objectgroup" || name == "imagelayer" || name == "group")
            layers.Add(Layer(child, rename));
    }
    return layers;
}

Node Layer(const pugi::xml_node& element, const SourceRename& rename)
{
    // JSON tells the kinds of layer apart by a "type" member instead of the element name. The
    // lookup with at() throws for a name not listed, so callers must pass one of these four
    // elements.
    static const std::map<std::string_view, std::string_view> typeOf{
        {"layer", "tilelayer"}, {"objectgroup", "objectgroup"}, {"imagelayer", "imagelayer"}, {"group", "group"}};
    const std::string_view name = element.name();
    Node layer = Node::Object();
    Attributes(element, layer);
    layer.Set("type", Node::String(std::string(typeOf.at(name))));
    layer.Default("opacity", Node::Integer(1));
    layer.Default("visible", Node::Bool(true));
    layer.Default("x", Node::Integer(0));
    layer.Default("y", Node::Integer(0));
    PropertiesOf(element, layer);
    if (name == "layer" && element.child("data"))
        Data(element.child("data"), layer);
    // The "objects" array is written even when the group is empty, as are the "layers" of a group.
    if (name == "objectgroup") {
        layer.Default("draworder", Node::String("topdown"));
        Node& objects = layer.Set("objects", Node::Array());
        for (const pugi::xml_node& object : element.children("object"))
            objects.Add(Object(object, rename));
    }
    if (name == "imagelayer" && element.child("image"))
        Image(element.child("image"), layer);
    if (name == "group")
        layer.Set("layers", LayerList(element, rename));
    return layer;
}

// Serves a tile inside a tileset, not the cell of a layer. Its class goes under the key "type".
Node Tile(const pugi::xml_node& element)
{
    Node tile = Node::Object();
    Attributes(element, tile, {{"class", "type"}});
    // Replaces the string that Attributes stored with an array of four corners, so it has to run
    // after that call. An empty place means no terrain and becomes -1: "0,,1," gives 0, -1, 1, -1.
    if (!element.attribute("terrain").empty()) {
        Node& corners = tile.Set("terrain", Node::Array());
        std::string_view text = element.attribute("terrain").value();
        for (int i = 0; i < 4; ++i) {
            const std::size_t comma = text.find(',');
            const std::string_view piece = text.substr(0, comma);
            corners.Add(piece.empty() ? Node::Integer(-1) : Node::Literal(std::string(piece)));
            text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        }
    }
    PropertiesOf(element, tile);
    if (element.child("image"))
        Image(element.child("image"), tile);
    // The animation element itself leaves no trace: its frames become the array directly.
    if (element.child("animation")) {
        Node& frames = tile.Set("animation", Node::Array());
        for (const pugi::xml_node& frame : element.child("animation").children("frame")) {
            Node& f = frames.Add(Node::Object());
            Attributes(frame, f);
        }
    }
    // A tile's collision shapes form an object layer, built by the same code as a map's. The empty
    // rename leaves template names in it as they are.
    if (element.child("objectgroup"))
        tile.Set("objectgroup", Layer(element.child("objectgroup"), {}));
    return tile;
}

// Wang ids are lists of eight numbers.
Node WangSet(const pugi::xml_node& element)
{
    Node set = Node::Object();
    Attributes(element, set);
    PropertiesOf(element, set);
    // Fill the colors before "wangtiles" is added below: adding a member can move the set's items
    // and leave this reference dangling.
    Node& colors = set.Set("colors", Node::Array());
    for (const pugi::xml_node& color : element.children("wangcolor")) {
        Node& c = colors.Add(Node::Object());
        Attributes(color, c);
        PropertiesOf(color, c);
    }
    Node& tiles = set.Set("wangtiles", Node::Array());
    for (const pugi::xml_node& tile : element.children("wangtile")) {
        Node& t = tiles.Add(Node::Object());
        t.Set("tileid", Node::Literal(tile.attribute("tileid").value()));
        // The id is a comma-separated list, so the CSV reader turns it into an array of numbers.
        t.Set("wangid", CsvCells(tile.attribute("wangid").value()));
    }
    return set;
}

// Used for a tileset within a map, for a template's reference and for a file of its own. What
// differs between them, such as the "type" of a file, is added by the caller.
Node Tileset(const pugi::xml_node& element)
{
    Node tileset = Node::Object();
    Attributes(element, tileset);
    if (!element.attribute("source").empty())
        return tileset; // a reference: "firstgid" and "source" only
    tileset.Default("margin", Node::Integer(0));
    tileset.Default("spacing", Node::Integer(0));
    PropertiesOf(element, tileset);
    // The optional parts from here on are written only if their element exists, so a tileset
    // without tiles has no "tiles" member.
    if (element.child("tileoffset")) {
        Node& offset = tileset.Set("tileoffset", Node::Object());
        Attributes(element.child("tileoffset"), offset);
    }
    if (element.child("image"))
        Image(element.child("image"), tileset);
    // The wrapping element is dropped and the array takes the plural name "terrains".
    if (element.child("terraintypes")) {
        Node& terrains = tileset.Set("terrains", Node::Array());
        for (const pugi::xml_node& terrain : element.child("terraintypes").children("terrain")) {
            Node& t = terrains.Add(Node::Object());
            t.Set("name", Node::String(terrain.attribute("name").value()));
            t.Set("tile", Node::Literal(terrain.attribute("tile").value()));
        }
    }
    // Both elements are described by their attributes alone, so one loop serves them.
    for (const char* child : {"grid", "transformations"}) {
        if (element.child(child)) {
            Node& member = tileset.Set(child, Node::Object());
            Attributes(element.child(child), member);
        }
    }
    if (element.child("tile")) {
        Node& tiles = tileset.Set("tiles", Node::Array());
        for (const pugi::xml_node& tile : element.children("tile"))
            tiles.Add(Tile(tile));
    }
    if (element.child("wangsets")) {
        Node& sets = tileset.Set("wangsets", Node::Array());
        for (const pugi::xml_node& set : element.child("wangsets").children("wangset"))
            sets.Add(WangSet(set));
    }
    return tileset;
}

// Throws for text that does not parse and for a root of another name, so a map passed as a tileset
// fails at once. The node returned is a handle into the document, which the caller therefore has
// to own and keep; the text is copied by the load and may go.
pugi::xml_node Root(pugi::xml_document& document, std::string_view text, const char* name)
{
    if (!document.load_buffer(text.data(), text.size()) || std::string_view(document.document_element().name()) != name)
        throw std::runtime_error(std::string("JsonTwin: not a document with the root <") + name + ">");
    return document.document_element();
}

// The root starts at depth 0, and the text ends with a line break.
std::string Text(const Node& root)
{
    std::string out;
    root.Write(out, 0);
    out += '\n';
    return out;
}

} // namespace

std::string TmxToJson(std::string_view tmx, const SourceRename& rename)
{
    pugi::xml_document document;
    const pugi::xml_node map = Root(document, tmx, "map");
    Node root = Node::Object();
    Attributes(map, root);
    root.Set("type", Node::String("map"));
    PropertiesOf(map, root);
    root.Set("layers", LayerList(map, rename));
    // Tilesets keep their document order and the array is written even when there are none.
    Node& tilesets = root.Set("tilesets", Node::Array());
    for (const pugi::xml_node& element : map.children("tileset")) {
        Node tileset = Tileset(element);
        // An embedded tileset has no "source", so renaming applies to references alone and must
        // not add one.
        if (rename && !element.attribute("source").empty())
            tileset.Set("source", Node::String(rename(element.attribute("source").value())));
        tilesets.Add(std::move(tileset));
    }
    return Text(root);
}

// The object is built as a template's, so a position it lacks is not filled in with zeros. The
// tileset appears only if the template names one, which it needs for an object showing a tile.
// File names are kept unchanged.
std::string TemplateToJson(std::string_view tx)
{
    pugi::xml_document document;
    const pugi::xml_node element = Root(document, tx, "template");
    Node root = Node::Object();
    root.Set("type", Node::String("template"));
    root.Set("object", Object(element.child("object"), {}, true));
    if (element.child("tileset"))
        root.Set("tileset", Tileset(element.child("tileset")));
    return Text(root);
}

std::string TsxToJson(std::string_view tsx)
{
    pugi::xml_document document;
    Node root = Tileset(Root(document, tsx, "tileset"));
    // A tileset file names its own type. Tilesets inside a map or template do not get this member,
    // which is why it is set here.
    root.Set("type", Node::String("tileset"));
    return Text(root);
}

} // namespace testsupport
