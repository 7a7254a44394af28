// Class-valued properties in both formats: the same compact JSON text of the members with their
// typed values, nested classes included, and the custom type's name.

#include "tests/ReaderFixtures.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::ScratchDir;

// Loads small maps, written out as TMX and as JSON into a scratch folder, and checks the text and
// type name their properties end up with. A ClassCase gives one set of members in both notations
// and a single expected value, so both loaders must arrive at the same text. The other tests take
// the custom type name on plain properties and the nesting depth at which a load is refused.
struct ClassCase {
    const char* What;
    const char* Tmx;  // the members inside <properties>
    const char* Json; // the value as the editor writes it
    // One expectation serves both formats, so spellings that differ on the way in must meet here:
    // 2.50 comes out as 2.5 and 1e2 as 100.
    const char* Value;
};

// Worked out by hand from JSON's grammar and the editor's export of such properties: numbers in
// their shortest form, booleans as literals, every other type a string, members by name.
TEST(Properties, AClassValueIsItsMembersAsCompactJsonInBothFormats)
{
    // The TMX members of the first two cases stand out of name order, so the sorted result shows
    // that the loader orders them; the JSON inputs are sorted already.
    const ClassCase cases[] = {
        {"every type", R"(<property name="i" type="int" value="1"/><property name="f" type="float" value="2.50"/>
             <property name="b" type="bool" value="true"/><property name="s" value="say &quot;hi&quot;&#10;\"/>
             <property name="c" type="color" value="#ff112233"/><property name="o" type="object" value="7"/>
             <property name="p" type="file" value="a.png"/>)",
         R"({"b":true,"c":"#ff112233","f":2.50,"i":1,"o":7,"p":"a.png","s":"say \"hi\"\n\\"})",
         R"({"b":true,"c":"#ff112233","f":2.5,"i":1,"o":7,"p":"a.png","s":"say \"hi\"\n\\"})"},
        {"nested, and sorted by name as the editor writes them",
         R"(<property name="z" type="int" value="-3"/><property name="n" type="class" propertytype="Inner">
             <properties><property name="y" type="float" value="1e2"/><property name="x" type="bool" value="false"/></properties>
           </property>)",
         R"({"n":{"x":false,"y":1e2},"z":-3})", R"({"n":{"x":false,"y":100},"z":-3})"},
        {"no members", "", "{}", "{}"},
        {"numbers that are none stay text", R"(<property name="a" type="int" value="1.5x"/><property name="b" type="bool" value="1"/>)",
         R"({"a":"1.5x","b":"1"})", R"({"a":"1.5x","b":"1"})"},
    };
    for (const ClassCase& c : cases) {
        // A new folder and a new map for each run keep one format's result from standing in for
        // the other's.
        for (const bool json : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (json ? ", JSON" : ", TMX"));
            ScratchDir dir;
            TTiledMap map;
            if (json)
                map.LoadFromJSON(dir.Write("m.tmj", std::string(R"({"type":"map","layers":[],"properties":[
                    {"name":"k","type":"class","propertytype":"Outer","value":)") + c.Json + "}]}"));
            else
                map.LoadFromTMX(dir.Write("m.tmx", std::string(R"(<map><properties>
                    <property name="k" type="class" propertytype="Outer"><properties>)") + c.Tmx +
                                                       "</properties></property></properties></map>"));
            // Exactly one property also means that the members did not land beside it in the map's
            // list. The assertion must come before the indexing, which is undefined on an empty
            // list.
            ASSERT_EQ(map.Properties().size(), 1u);
            const TProperty& p = map.Properties()[0];
            EXPECT_EQ(p.Name, "k");
            EXPECT_EQ(p.AType, "class");
            EXPECT_EQ(p.PropertyType, "Outer");
            EXPECT_EQ(p.Value, c.Value);
        }
    }
}

TEST(Properties, PropertyTypeOfOtherPropertiesAndNoneWhereAbsent)
{
    ScratchDir dir;
    TTiledMap tmx;
    tmx.LoadFromTMX(dir.Write("m.tmx", R"(<map><properties><property name="e" type="string" propertytype="Dir" value="north"/>
        <property name="plain" value="x"/></properties></map>)"));
    TTiledMap json;
    json.LoadFromJSON(dir.Write("m.tmj", R"({"type":"map","layers":[],"properties":[
        {"name":"e","type":"string","propertytype":"Dir","value":"north"},{"name":"plain","type":"string","value":"x"}]})"));
    for (const TTiledMap* map : {&tmx, &json}) {
        ASSERT_EQ(map->Properties().size(), 2u);
        EXPECT_EQ(map->Properties()[0].PropertyType, "Dir");
        EXPECT_EQ(map->Properties()[0].Value, "north");
        EXPECT_EQ(map->Properties()[1].PropertyType, "");
    }
}

TEST(Properties, ClassesNestedPastTheBoundFailTheLoad)
{
    const auto nested = [](int depth) {
        std::string text = "<map><properties>";
        for (int i = 0; i < depth; ++i)
            text += R"(<property name="c" type="class"><properties>)";
        for (int i = 0; i < depth; ++i)
            text += "</properties></property>";
        return text + "</properties></map>";
    };
    ScratchDir dir;
    TTiledMap map;
    map.LoadFromTMX(dir.Write("ok.tmx", nested(1000)));
    // The innermost of the 1000 classes is {} with 2 characters, and each of the 999 round it adds
    // the 6 of {"c":}, which makes 5996.
    EXPECT_EQ(map.Properties().at(0).Value.size(), 999 * std::string(R"({"c":})").size() + 2);
    ExpectError<FormatError>([&] { map.LoadFromTMX(dir.Write("deep.tmx", nested(100000))); },
                             "Class property values are nested deeper than 1000 levels");
    // The same map object took the 1000 levels just before, so a refused load must not leave that
    // earlier map active.
    EXPECT_FALSE(map.Active());
}

} // namespace
} // namespace tiled
