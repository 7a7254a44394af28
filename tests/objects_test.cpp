/*
 * Loads small maps written as text and checks what the reader stores for object groups, objects,
 * their shapes and texts, and image layers. Most cases pass a fragment to Load, which puts it into
 * a bare map element and reads it from a scratch folder; the tests of object kinds and texts also
 * write the same object as JSON and expect equal results. Table tests make a new folder and map
 * for each case, so nothing read earlier can leak into the next. Malformed values mostly fall back
 * to a default, while malformed point lists raise an error and leave a partly read map, which is
 * examined too.
 */
#include "tests/ReaderFixtures.hpp"
#include "tiled/EnumNames.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::ScratchDir;

// Loads a map whose root holds `inside`; the map must load.
void Load(TTiledMap& map, const ScratchDir& dir, std::string_view inside)
{
    // The root has no attributes, so whatever the tests see comes from the fragment or from
    // defaults. An error raised by the reader passes through to the caller, which the test of
    // malformed points relies on.
    testsupport::LoadMapText(dir, map, "<map>" + std::string(inside) + "</map>");
}

using Points = std::vector<TPoint2f>;

TEST(Objects, ObjectGroupAttributesAndDefaults)
{
    ScratchDir dir;
    TTiledMap map;
    // The second group has a text element between its two objects. It is no object there and must
    // neither be counted nor end the reading of the group.
    Load(map, dir, R"(<objectgroup name="Things"/>
        <objectgroup name="g" opacity="0.5" visible="0" offsetx="3" offsety="-2" draworder="index">
          <properties><property name="a" value="1"/></properties><object/><text/><object/></objectgroup>)");
    // The count is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(map.Layers().size(), 2u);
    const TLayer& plain = map.Layers()[0];
    EXPECT_EQ(plain.LayerType, TLayerType::ltObjectGroup);
    EXPECT_EQ(plain.Name, "Things");
    EXPECT_EQ(plain.Opacity, 1.0f);
    EXPECT_TRUE(plain.Visible);
    EXPECT_EQ(plain.DrawOrder, TObjectsDrawOrder::odoTopDown);
    EXPECT_TRUE(plain.Objects.empty());

    const TLayer& full = map.Layers()[1];
    EXPECT_EQ(full.Opacity, 0.5f);
    EXPECT_FALSE(full.Visible);
    EXPECT_EQ(full.OffsetX, 3);
    EXPECT_EQ(full.OffsetY, -2);
    EXPECT_EQ(full.DrawOrder, TObjectsDrawOrder::odoIndex);
    EXPECT_EQ(full.Properties.size(), 1u);
    EXPECT_EQ(full.Objects.size(), 2u);
    // Only the member for cells stays empty: an object group shares the layer type with tile
    // layers but has no cell data.
    EXPECT_TRUE(full.Data.Data.empty());
}

TEST(Objects, DrawOrderKeywords)
{
    // Attribute names are matched without regard to case, their values exactly: DrawOrder="index"
    // counts, draworder="Index" does not and gives top-down like an empty value.
    const struct {
        const char* attribute;
        TObjectsDrawOrder expected;
    } cases[] = {
        {R"(draworder="index")", TObjectsDrawOrder::odoIndex},
        {R"(draworder="topdown")", TObjectsDrawOrder::odoTopDown},
        {R"(DrawOrder="index")", TObjectsDrawOrder::odoIndex},
        {R"(draworder="Index")", TObjectsDrawOrder::odoTopDown},
        {R"(draworder="")", TObjectsDrawOrder::odoTopDown},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        // The same attribute is put on an image layer, so that both kinds of layer are held to one
        // rule.
        Load(map, dir, std::string("<objectgroup ") + c.attribute + "/><imagelayer " + c.attribute + "/>");
        for (const TLayer& layer : map.Layers())
            EXPECT_EQ(layer.DrawOrder, c.expected) << c.attribute << " on " << ToString(layer.LayerType);
    }
}

TEST(Objects, ObjectAttributes)
{
    ScratchDir dir;
    TTiledMap map;
    // The third object collects values that are not well formed or oddly written; none of them may
    // stop the load, and each falls back or is read as checked below.
    Load(map, dir, R"(<objectgroup>
        <object id="7" name="door" type="warp" x="1.5" y="-2" width="32" height="1e1" rotation="90"
                gid="2147483649" visible="0"><properties><property name="to" value="b.tmx"/></properties></object>
        <object/>
        <object ID="3" x="1,5" gid="abc" visible="false" width=" 4 "/>
        <object gid="4294967295"/></objectgroup>)");
    const std::vector<TTiledObject>& objects = map.Layers().at(0).Objects;
    ASSERT_EQ(objects.size(), 4u);

    const TTiledObject& door = objects[0];
    EXPECT_EQ(door.Id, 7);
    EXPECT_EQ(door.Name, "door");
    EXPECT_EQ(door.Type_, "warp");
    EXPECT_EQ(door.X, 1.5f);
    EXPECT_EQ(door.Y, -2.0f);
    EXPECT_EQ(door.Width, 32.0f);
    // Exponents are accepted: 1e1 is 10.
    EXPECT_EQ(door.Height, 10.0f);
    EXPECT_EQ(door.Rotation, 90.0f);
    // The id is kept in a signed integer, so 2147483649, which is 0x80000001, is negative there.
    // The cast compares the bits: the top flag and tile id 1.
    EXPECT_EQ(static_cast<uint32_t>(door.GId), 0x80000001u);
    EXPECT_FALSE(door.Visible);
    ASSERT_EQ(door.Properties.size(), 1u);
    EXPECT_EQ(door.Properties[0].Value, "b.tmx");

    const TTiledObject& bare = objects[1];
    EXPECT_EQ(bare.Id, 0);
    EXPECT_EQ(bare.GId, 0);
    EXPECT_EQ(bare.X, 0.0f);
    EXPECT_TRUE(bare.Visible);
    EXPECT_EQ(bare.Primitive, TTileObjectPrimitive::topRectangle) << "no shape child: a rectangle";
    EXPECT_TRUE(bare.Points.empty());

    const TTiledObject& odd = objects[2];
    // The attribute was written ID, so its name is matched without regard to case.
    EXPECT_EQ(odd.Id, 3);
    EXPECT_EQ(odd.X, 0.0f) << "',' is not the decimal separator";
    // A gid that is no number reads as 0, the same as an object without a tile.
    EXPECT_EQ(odd.GId, 0);
    // The word "false" does not hide an object, while the "0" of the first object does.
    EXPECT_TRUE(odd.Visible);
    // Blanks around a number are ignored here, unlike in a list of points, where a blank separates
    // pairs.
    EXPECT_EQ(odd.Width, 4.0f);
    // 4294967295 has all 32 bits set, which is -1 in the signed field; it must not be cut off or
    // rejected.
    EXPECT_EQ(objects[3].GId, -1);
}

TEST(Objects, ShapeChildrenSetThePrimitiveAndPoints)
{
    // Element names are case-sensitive, so Polygon is no shape and leaves a rectangle without
    // points. If an attribute comes twice in different case, the first one counts. In the last
    // case 16777217 has no exact float and becomes 16777216, both in the reader and in the
    // expected literal.
    const struct {
        const char* children;
        TTileObjectPrimitive primitive;
        Points points;
    } cases[] = {
        {"", TTileObjectPrimitive::topRectangle, {}},
        {"<ellipse/>", TTileObjectPrimitive::topEllipse, {}},
        {"<point/>", TTileObjectPrimitive::topPoint, {}},
        {"<text>t</text>", TTileObjectPrimitive::topText, {}},
        {"<rectangle/>", TTileObjectPrimitive::topRectangle, {}},
        {R"(<polygon points="0,0 32,0 32,32"/>)", TTileObjectPrimitive::topPoligon, {{0, 0}, {32, 0}, {32, 32}}},
        {R"(<polyline points="0,0 10,5"/>)", TTileObjectPrimitive::topPolyLine, {{0, 0}, {10, 5}}},
        {R"(<polyline points="-1.5,2e1"/>)", TTileObjectPrimitive::topPolyLine, {{-1.5f, 20}}},
        {R"(<Polygon points="1,1"/>)", TTileObjectPrimitive::topRectangle, {}},
        {R"(<ellipse/><point/>)", TTileObjectPrimitive::topPoint, {}},
        // The last shape decides; the points of every polygon and polyline are kept.
        {R"(<polygon points="1,2"/><ellipse/>)", TTileObjectPrimitive::topEllipse, {{1, 2}}},
        {R"(<polygon points="1,2"/><polyline points="3,4 5,6"/>)", TTileObjectPrimitive::topPolyLine, {{1, 2}, {3, 4}, {5, 6}}},
        {R"(<polyline points="1,2" POINTS="9,9"/>)", TTileObjectPrimitive::topPolyLine, {{1, 2}}},
        // Short decimals, long and short texts, and numbers only the general rule reads, mixed.
        {R"(<polygon points="3199.99,-0.25 1e1,+2 12345678.9,0.0000001 .5,7. 16777217,3"/>)",
         TTileObjectPrimitive::topPoligon,
         {{3199.99f, -0.25f}, {10, 2}, {12345678.9f, 0.0000001f}, {0.5f, 7}, {16777217.0f, 3}}},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        // The object stands at 100,100 so that points shifted by its position would be noticed;
        // the expected lists hold the numbers of the text alone.
        Load(map, dir, std::string(R"(<objectgroup><object x="100" y="100">)") + c.children + "</object></objectgroup>");
        const TTiledObject& object = map.Layers().at(0).Objects.at(0);
        EXPECT_EQ(object.Primitive, c.primitive) << c.children;
        EXPECT_EQ(object.Points, c.points) << c.children << ": points are stored as written";
    }
}

// One object in both formats with a single set of expected fields, so a reader that departs from
// the other fails on its own row.
struct ObjectKind {
    const char* Tmx;  // the object element
    const char* Json; // the object
    TTileObjectPrimitive Primitive;
    const char* Type;
    const char* Template;
};

// Worked out from the editor's own export of such objects (point, text, ellipse written as their
// members; a rectangle with none).
TEST(Objects, KindsClassAndTemplateInBothFormats)
{
    using P = TTileObjectPrimitive;
    // A shape in TMX is a child element, so the attribute point="1" changes nothing, just as a
    // JSON member set to false does not. The type wins over the class in either order, and even
    // when it is empty: class is used only where type is absent.
    const ObjectKind cases[] = {
        {R"(<object type="area"/>)", R"({"type":"area"})", P::topRectangle, "area", ""},
        {R"(<object><point/></object>)", R"({"point":true})", P::topPoint, "", ""},
        {R"(<object><ellipse/></object>)", R"({"ellipse":true})", P::topEllipse, "", ""},
        {R"(<object><text>hi</text></object>)", R"({"text":{"text":"hi"}})", P::topText, "", ""},
        {R"(<object point="1"/>)", R"({"point":false,"ellipse":false})", P::topRectangle, "", ""},
        // "class" as Tiled 1.9 writes it, where "type" is absent.
        {R"(<object class="door"/>)", R"({"class":"door"})", P::topRectangle, "door", ""},
        {R"(<object class="door" type="area"/>)", R"({"class":"door","type":"area"})", P::topRectangle, "area", ""},
        {R"(<object type="area" class="door"/>)", R"({"type":"area","class":"door"})", P::topRectangle, "area", ""},
        {R"(<object type="" class="door"/>)", R"({"type":"","class":"door"})", P::topRectangle, "", ""},
    };
    for (const ObjectKind& c : cases) {
        // The trace names the text of the format being read, which tells the two runs of a row
        // apart in a failure.
        for (const bool json : {false, true}) {
            SCOPED_TRACE(json ? c.Json : c.Tmx);
            ScratchDir dir;
            TTiledMap map;
            if (json)
                map.LoadFromJSON(dir.Write("m.tmj", std::string(R"({"type":"map","layers":[{"type":"objectgroup","objects":[)") +
                                                        c.Json + "]}]}"));
            else
                Load(map, dir, std::string("<objectgroup>") + c.Tmx + "</objectgroup>");
            const TTiledObject& object = map.Layers().at(0).Objects.at(0);
            EXPECT_EQ(object.Primitive, c.Primitive);
            EXPECT_EQ(object.Type_, c.Type);
            EXPECT_EQ(object.Template, c.Template);
        }
    }
}

// As with the object kinds, both spellings must give the one expected text.
struct TextCase {
    const char* Tmx;
    const char* Json;
    TText Expected;
};

TEST(Objects, TextKeepsItsTextAndFontWithTheEditorsDefaults)
{
    // A default-constructed TText supplies the expected values for everything left out, so the
    // test demands that the reader leaves those members alone rather than repeating the defaults
    // here.
    TText defaults;
    defaults.Text = "Hello\n world";
    TText full;
    full.Text = "x";
    full.FontFamily = "Serif";
    full.PixelSize = 20;
    full.Wrap = true;
    // With eight digits the first two are the alpha: #80ff0000 is half-transparent red.
    full.Color = 0x80FF0000u;
    full.Bold = full.Italic = full.Underline = full.Strikeout = true;
    full.Kerning = false;
    full.HAlign = THorizontalAlignment::haJustify;
    full.VAlign = TVerticalAlignment::vaBottom;
    TText centred;
    // With six digits the alpha is filled up to FF, so #00ff00 becomes 0xFF00FF00. The element has
    // no content, so Text stays empty.
    centred.Color = 0xFF00FF00u;
    centred.HAlign = THorizontalAlignment::haCenter;
    centred.VAlign = TVerticalAlignment::vaCenter;
    TText unknown; // keywords that are none, and a size that is no integer, keep the defaults
    unknown.Text = "u";
    const TextCase cases[] = {
        {"<text>Hello\n world</text>", R"({"text":"Hello\n world"})", defaults},
        {R"(<text fontfamily="Serif" pixelsize="20" wrap="1" color="#80ff0000" bold="1" italic="1" underline="1"
                  strikeout="1" kerning="0" halign="justify" valign="bottom">x</text>)",
         R"({"bold":true,"color":"#80ff0000","fontfamily":"Serif","halign":"justify","italic":true,"kerning":false,
             "pixelsize":20,"strikeout":true,"text":"x","underline":true,"valign":"bottom","wrap":true})",
         full},
        {R"(<text color="#00ff00" halign="center" valign="center"/>)", R"({"color":"#00ff00","halign":"center","valign":"center"})",
         centred},
        {R"(<text halign="Center" valign="middle" pixelsize="1.5">u</text>)",
         R"({"halign":"Center","valign":"middle","pixelsize":1.5,"text":"u"})", unknown},
    };
    for (const TextCase& c : cases) {
        for (const bool json : {false, true}) {
            SCOPED_TRACE(json ? c.Json : c.Tmx);
            ScratchDir dir;
            TTiledMap map;
            // The text object itself makes the shape in JSON, as the text element does in TMX;
            // both must end in topText.
            if (json)
                map.LoadFromJSON(dir.Write("m.tmj", std::string(R"({"type":"map","layers":[{"type":"objectgroup","objects":[{"text":)") +
                                                        c.Json + "}]}]}"));
            else
                Load(map, dir, std::string("<objectgroup><object>") + c.Tmx + "</object></objectgroup>");
            const TTiledObject& object = map.Layers().at(0).Objects.at(0);
            EXPECT_EQ(object.Primitive, TTileObjectPrimitive::topText);
            // The members are compared one by one so that a failure names the one that differs.
            const TText& t = object.Text;
            const TText& e = c.Expected;
            EXPECT_EQ(t.Text, e.Text);
            EXPECT_EQ(t.FontFamily, e.FontFamily);
            EXPECT_EQ(t.PixelSize, e.PixelSize);
            EXPECT_EQ(t.Wrap, e.Wrap);
            EXPECT_EQ(t.Color, e.Color);
            EXPECT_EQ(t.Bold, e.Bold);
            EXPECT_EQ(t.Italic, e.Italic);
            EXPECT_EQ(t.Underline, e.Underline);
            EXPECT_EQ(t.Strikeout, e.Strikeout);
            EXPECT_EQ(t.Kerning, e.Kerning);
            EXPECT_EQ(t.HAlign, e.HAlign);
            EXPECT_EQ(t.VAlign, e.VAlign);
        }
    }
}

// Each shape's points were once appended into room made exactly to size, so that every shape
// copied all the points before it: 100,000 shapes took over ten minutes.
TEST(Objects, ManyShapesInOneObjectKeepEveryPoint)
{
    constexpr int Shapes = 100000;
    std::string children;
    // Odd numbers give polylines, even ones polygons. The last is 99999, a polyline, and the last
    // shape decides the primitive checked below.
    for (int i = 0; i < Shapes; ++i)
        children += i % 2 ? R"(<polyline points="0,0 1,1 2,2"/>)" : R"(<polygon points="0,0 1,1 2,2"/>)";
    ScratchDir dir;
    TTiledMap map;
    Load(map, dir, "<objectgroup><object>" + children + "</object></objectgroup>");
    const TTiledObject& object = map.Layers().at(0).Objects.at(0);
    EXPECT_EQ(object.Primitive, TTileObjectPrimitive::topPolyLine);
    // Three points from each of 100,000 shapes make 300,000; asserting the count first guards the
    // loop over them.
    ASSERT_EQ(object.Points.size(), 3u * Shapes);
    for (std::size_t i = 0; i < object.Points.size(); ++i) {
        // Each shape lists 0,0 1,1 2,2, so point i has both coordinates equal to i % 3: point 4 is
        // the second of the second shape, 1,1. A lost or reordered point shifts the pattern.
        const auto expected = static_cast<float>(i % 3);
        ASSERT_EQ(object.Points[i], (TPoint2f{expected, expected})) << i;
    }
}

TEST(Objects, PointsTextThatIsNoListOfPairsRaises)
{
    // A single space separates pairs and the first comma separates x from y. So "1,2,3" is x = 1
    // and a y of "2,3", which is no number. A doubled or trailing space makes an empty pair: "0,0
    // 32,0 " has three pairs and fails on the empty third. An absent attribute behaves like an
    // empty one.
    const struct {
        const char* shape;
        const char* failing;
        std::size_t pointsAppended; // the point of the failing pair is appended before the error
    } cases[] = {
        {R"(<polygon points="0,0 32,0 "/>)", "", 3},
        {R"(<polygon points=""/>)", "", 1},
        {R"(<polygon/>)", "", 1},
        {R"(<polyline points="5"/>)", "", 1},
        {R"(<polyline points="0,0 5"/>)", "", 2},
        {R"(<polygon points="1,2,3"/>)", "2,3", 1},
        {R"(<polygon points="0,0  1,1"/>)", "", 2},
        {R"(<polygon points=" 0,0"/>)", "", 1},
        {R"(<polygon points="a,1"/>)", "a", 1},
        {R"(<polygon points="1,b"/>)", "b", 1},
        {R"(<polygon points="1,1e99"/>)", "1e99", 1},
        {R"(<polygon points="1,&#9;1"/>)", "\t1", 1},
        {R"(<polygon points="10.5,2.25,3 4,5"/>)", "2.25,3", 1},
        {R"(<polygon points="100.25,200.5 300.75,x 5,6"/>)", "x", 2},
        {R"(<polygon points="100.25,200.5 300.75 5,6"/>)", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ScratchDir dir;
        TTiledMap map;
        // The layer after the group would become a second layer if reading went on, so the count
        // of 1 below proves that it stopped. The message must quote just the failing part, not the
        // whole list.
        ExpectError<ConvertError>(
            [&] { Load(map, dir, std::string("<objectgroup><object>") + c.shape + "</object></objectgroup><layer/>"); },
            "'" + std::string(c.failing) + "' is not a valid floating point value");
        // The failed load leaves the map inactive, yet what was read up to the error can still be
        // looked at.
        EXPECT_FALSE(map.Active());
        ASSERT_EQ(map.Layers().size(), 1u) << "the load ends at the error";
        // The point of the failing pair is in the list already: "0,0 5" leaves two, the good one
        // and the one whose y is missing.
        EXPECT_EQ(map.Layers()[0].Objects.at(0).Points.size(), c.pointsAppended);
    }
}

TEST(Objects, ObjectImage)
{
    ScratchDir dir;
    TTiledMap map;
    // An object can carry an image of its own along with a gid; it is stored with the object.
    Load(map, dir, R"(<objectgroup><object gid="3"><image source="tree.png" width="16" height="24"/></object></objectgroup>)");
    const TImage& image = map.Layers().at(0).Objects.at(0).Image;
    EXPECT_EQ(image.Source, "tree.png");
    EXPECT_EQ(image.Width, 16);
    // The element has no trans attribute, yet reading it sets this value. In an image layer
    // without an image element the member stays 0, so the two cases can be told apart.
    EXPECT_EQ(image.Trans, 0xFF0000FFu);
}

TEST(Objects, ImageLayers)
{
    ScratchDir dir;
    TTiledMap map;
    // The object inside the image layer must be passed over. The second layer has no image, and
    // its position is written in unusual ways.
    Load(map, dir, R"(<imagelayer name="sky" x="16" y="8" offsetx="4" offsety="-4" opacity="0.75" visible="0">
          <properties><property name="p" value="q"/></properties><image source="sky.png" width="640"/><object/>
        </imagelayer>
        <imagelayer x="16.5" y="$10"/>)");
    ASSERT_EQ(map.Layers().size(), 2u);
    const TLayer& sky = map.Layers()[0];
    EXPECT_EQ(sky.LayerType, TLayerType::ltImageLayer);
    EXPECT_EQ(sky.Name, "sky");
    EXPECT_EQ(sky.X, 16);
    EXPECT_EQ(sky.Y, 8);
    EXPECT_EQ(sky.OffsetX, 4);
    EXPECT_EQ(sky.OffsetY, -4);
    EXPECT_EQ(sky.Opacity, 0.75f);
    EXPECT_FALSE(sky.Visible);
    // Image layers have a draw order too, and it gets the same default as in an object group.
    EXPECT_EQ(sky.DrawOrder, TObjectsDrawOrder::odoTopDown);
    EXPECT_EQ(sky.Image.Source, "sky.png");
    EXPECT_EQ(sky.Image.Width, 640);
    EXPECT_EQ(sky.Properties.size(), 1u);
    EXPECT_TRUE(sky.Objects.empty()) << "an image layer has no objects";

    const TLayer& plain = map.Layers()[1];
    // 16.5 is not rounded or cut to 16: a text that is no integer gives 0.
    EXPECT_EQ(plain.X, 0) << "positions are integers";
    // The dollar sign marks a hexadecimal number, so $10 is 16.
    EXPECT_EQ(plain.Y, 16);
    EXPECT_EQ(plain.Opacity, 1.0f);
    EXPECT_TRUE(plain.Visible);
    EXPECT_EQ(plain.Image.Trans, 0u) << "without an image child the image keeps its initial values";
}

} // namespace
} // namespace tiled
