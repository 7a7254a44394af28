/*
 * Checks what a map holds after a TMX load has succeeded or failed: attributes and their defaults,
 * the order of layers and properties, the source root, and what a later load, a reset or an error
 * leaves behind. Many tests pass XML text to LoadMapText with a scratch folder and a new map, then
 * read the model back; those about paths, repeated loads or file errors call LoadFromTMX
 * themselves. Expected failures go through ExpectError with the exception type and message, and
 * the map must then be inactive even where it still holds data.
 */
#include "tests/ReaderFixtures.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tiled {
namespace {

using testsupport::ExpectError;
using testsupport::ScratchDir;

TEST(Loader, MapAttributes)
{
    ScratchDir dir;
    TTiledMap map;
    // The XML declaration and a comment stand before the root, so finding <map> has to pass over
    // both.
    testsupport::LoadMapText(dir, map, R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- made by hand -->
<map version="1.2" tiledversion="1.3.1" orientation="isometric" renderorder="left-up" width="30" height="20"
     tilewidth="32" tileheight="16" infinite="0" backgroundcolor="#336699" nextobjectid="1"/>)");
    EXPECT_TRUE(map.Active());
    EXPECT_EQ(map.Version(), "1.2");
    EXPECT_EQ(map.Orientation(), TMapOrientation::moIsometric);
    EXPECT_EQ(map.RenderOrder(), TMapRenderOrder::mroLeftUp);
    EXPECT_EQ(map.Width(), 30);
    EXPECT_EQ(map.Height(), 20);
    EXPECT_EQ(map.TileWidth(), 32);
    EXPECT_EQ(map.TileHeight(), 16);
    // Six hex digits make an opaque colour: #336699 gets the alpha byte FF in front, giving
    // 0xFF336699.
    EXPECT_EQ(map.BackgroundColor(), 0xFF336699u);
    EXPECT_FALSE(map.Infinite());
}

TEST(Loader, InfiniteIsReadLikeEveryFlag)
{
    // Besides 1 and 0 the word true sets the flag, the attribute's name may be in capitals, and a
    // map without the attribute is finite.
    const std::pair<const char*, bool> cases[] = {
        {R"(<map infinite="1"/>)", true}, {R"(<map INFINITE="1"/>)", true}, {R"(<map infinite="0"/>)", false},
        {R"(<map/>)", false}, {R"(<map infinite="true"/>)", true}};
    for (const auto& [root, infinite] : cases) {
        ScratchDir dir;
        TTiledMap map;
        testsupport::LoadMapText(dir, map, root);
        EXPECT_EQ(map.Infinite(), infinite) << root;
    }
}

TEST(Loader, MissingOrUnreadableAttributesTakeTheirDefaults)
{
    // The second root gives values that cannot be used: keywords in the wrong case, a fraction,
    // empty text, and 2147483648, one more than a signed 32-bit integer holds. Such numbers become
    // 0; they are not cut short, so a height of 1.5 does not give 1.
    const struct {
        const char* root;
    } cases[] = {
        {"<map/>"},
        {R"(<map version="" orientation="Hexagonal" renderorder="Right-Up" width="abc" height="1.5" tilewidth=""
             tileheight="2147483648" backgroundcolor="white"/>)"},
        {"<map>\n  <!-- nothing -->\n  text\n</map>"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        testsupport::LoadMapText(dir, map, c.root);
        EXPECT_TRUE(map.Active()) << c.root;
        EXPECT_TRUE(map.Version().empty());
        EXPECT_EQ(map.Orientation(), TMapOrientation::moOrthogonal);
        EXPECT_EQ(map.RenderOrder(), TMapRenderOrder::mroRightDown);
        EXPECT_EQ(map.Width(), 0);
        EXPECT_EQ(map.Height(), 0);
        EXPECT_EQ(map.TileWidth(), 0);
        EXPECT_EQ(map.TileHeight(), 0);
        // The default background is opaque white, not 0 as for the numbers above.
        EXPECT_EQ(map.BackgroundColor(), 0xFFFFFFFFu);
        EXPECT_TRUE(map.Tilesets().empty() && map.Layers().empty() && map.Properties().empty());
    }
}

TEST(Loader, AttributeNamesIgnoreCaseButElementNamesDoNot)
{
    ScratchDir dir;
    TTiledMap map;
    // To XML, Width and width are two different names, so this text is well formed although both
    // match the map's width. Layer, LAYER, Properties and Property must be passed over; any of
    // them taken as its lower-case form would add an entry and break the counts of 1 below.
    testsupport::LoadMapText(dir, map, R"(<map Width="4" HEIGHT="3" width="9" TileWidth="8">
        <Layer name="no"/><LAYER/><layer name="yes"/><Properties><property name="no"/></Properties>
        <properties><Property name="no"/><property name="yes"/></properties></map>)");
    EXPECT_EQ(map.Width(), 4) << "the first match wins";
    EXPECT_EQ(map.Height(), 3);
    EXPECT_EQ(map.TileWidth(), 8);
    ASSERT_EQ(map.Layers().size(), 1u);
    EXPECT_EQ(map.Layers()[0].Name, "yes");
    ASSERT_EQ(map.Properties().size(), 1u);
    EXPECT_EQ(map.Properties()[0].Name, "yes");
}

TEST(Loader, ChildrenAreReadInDocumentOrderIntoOneLayerList)
{
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, R"(<map>
        <layer name="a"/><!-- comment --><objectgroup name="b"/>text<tileset name="t"/><layer name="c"/>
        <group name="g"><layer name="inside"/><imagelayer/></group><editorsettings/><imagelayer name="d"/></map>)");
    ASSERT_EQ(map.Tilesets().size(), 1u);
    const struct {
        const char* name;
        TLayerType type;
        // Index in Layers() of the enclosing group, or -1 at the top level. The group g comes
        // fourth, at index 3, so its two layers carry 3, and d, written after the group closes, is
        // back to -1. The tileset takes no place in this count.
        int32_t parent;
    } expected[] = {{"a", TLayerType::ltLayer, -1},      {"b", TLayerType::ltObjectGroup, -1},
                    {"c", TLayerType::ltLayer, -1},      {"g", TLayerType::ltGroup, -1},
                    {"inside", TLayerType::ltLayer, 3},  {"", TLayerType::ltImageLayer, 3},
                    {"d", TLayerType::ltImageLayer, -1}};
    // This has to stop the test when it fails, because the loop below indexes Layers() up to the
    // expected count.
    ASSERT_EQ(map.Layers().size(), std::size(expected)) << "a group's layers follow it; unknown elements are skipped";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(map.Layers()[i].Name, expected[i].name);
        EXPECT_EQ(map.Layers()[i].LayerType, expected[i].type) << expected[i].name;
        EXPECT_EQ(map.Layers()[i].Parent, expected[i].parent) << expected[i].name;
    }
}

TEST(Loader, Properties)
{
    ScratchDir dir;
    TTiledMap map;
    // Two <properties> blocks with a layer between them fill one list in document order. A
    // property directly under the map and an element of another name inside a block add nothing.
    testsupport::LoadMapText(dir, map, R"(<map>
        <property name="outside" value="x"/>
        <properties>
          <property name="a" value="1" type="int"/>
          <property NAME="b" Value="two words" TYPE="string"/>
          <other name="skip"/>
        </properties>
        <layer/>
        <properties>
          <property name="c" value="3.5" type="float" Name="ignored"/>
          <property name="d">text content</property>
          <property/>
        </properties></map>)");
    // Property c has both name and Name, and the first one counts. Property d has no value
    // attribute, so its text content is the value. A property with no attributes at all still
    // makes an entry, with three empty strings.
    const struct {
        const char* name;
        const char* value;
        const char* type;
    } expected[] = {{"a", "1", "int"}, {"b", "two words", "string"}, {"c", "3.5", "float"}, {"d", "text content", ""}, {"", "", ""}};
    ASSERT_EQ(map.Properties().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(map.Properties()[i].Name, expected[i].name) << i;
        EXPECT_EQ(map.Properties()[i].Value, expected[i].value) << i;
        // A missing type stays empty and is not filled in as "string", as d and the last entry
        // show.
        EXPECT_EQ(map.Properties()[i].AType, expected[i].type) << i;
    }
}

// Runs the test body with the working folder set to `folder`.
class WorkingFolder {
public:
    // The old folder is saved before the body changes it. If the change throws, the object was
    // never constructed, so the destructor does not run and there is nothing to undo.
    explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // The working folder belongs to the whole process, so later tests would resolve relative paths
    // wrongly if it stayed changed. Restoring it here also covers a test body left by an
    // exception.
    ~WorkingFolder() { std::filesystem::current_path(previous_); }

private:
    // An absolute path, as current_path() returns, so it can be restored from whatever folder is
    // current by then.
    std::filesystem::path previous_;
};

TEST(Loader, SourceRootIsTheFolderPartOfTheFileName)
{
    const struct {
        const char* written;
        const char* loadedAs;
        // Everything up to and including the last separator, slash or backslash, spelled as the
        // caller wrote it: ./a\b/m.tmx gives ./a\b/. A bare file name gives an empty root.
        const char* sourceRoot;
    } cases[] = {
        {"desert.tmx", "desert.tmx", ""},
        {"testdata/desert.tmx", "testdata/desert.tmx", "testdata/"},
        {"testdata/desert.tmx", ".\\testdata\\desert.tmx", ".\\testdata\\"},
        {"a/b/m.tmx", "./a\\b/m.tmx", "./a\\b/"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.Write(c.written, "<map/>");
        // Declared after dir and so destroyed before it: the process leaves the scratch folder
        // before dir goes.
        const WorkingFolder inScratch(dir.Path());
        TTiledMap map;
        map.LoadFromTMX(c.loadedAs);
        EXPECT_TRUE(map.Active()) << c.loadedAs;
        EXPECT_EQ(map.SourceRoot(), c.sourceRoot) << c.loadedAs;
    }
}

TEST(Loader, ASecondLoadStartsFromEmptyLists)
{
    ScratchDir dir;
    const std::string first = dir.Write("first.tmx", R"(<map orientation="staggered" renderorder="left-down" width="5"
        backgroundcolor="#000000"><tileset/><layer/><objectgroup/><properties><property name="p"/></properties></map>)");
    const std::string second = dir.Write("sub/second.tmx", R"(<map height="2"><layer name="only"/></map>)");

    TTiledMap map;
    map.LoadFromTMX(first);
    // If a load appended to the lists, the second one would leave 2 tilesets, 4 layers and 2
    // properties.
    map.LoadFromTMX(first);
    EXPECT_EQ(map.Tilesets().size(), 1u);
    EXPECT_EQ(map.Layers().size(), 2u);
    EXPECT_EQ(map.Properties().size(), 1u);

    // This file names no width, background, orientation or render order, which tells two rules
    // apart: width goes from 5 to 0 and the background from black to white, while both keywords
    // keep what first.tmx set.
    map.LoadFromTMX(second);
    EXPECT_TRUE(map.Active());
    EXPECT_TRUE(map.Tilesets().empty() && map.Properties().empty());
    ASSERT_EQ(map.Layers().size(), 1u);
    EXPECT_EQ(map.Layers()[0].Name, "only");
    EXPECT_EQ(map.Width(), 0) << "attributes take the new file's values or defaults";
    EXPECT_EQ(map.Height(), 2);
    EXPECT_EQ(map.BackgroundColor(), 0xFFFFFFFFu);
    EXPECT_EQ(map.Orientation(), TMapOrientation::moStaggered) << "keywords change only when the file names one";
    EXPECT_EQ(map.RenderOrder(), TMapRenderOrder::mroLeftDown);
    EXPECT_EQ(map.SourceRoot(), dir.Path().string() + "/sub/");
}

TEST(Loader, ResetChangesNothingButActive)
{
    ScratchDir dir;
    TTiledMap map;
    testsupport::LoadMapText(dir, map, R"(<map width="3"><layer/></map>)");
    EXPECT_TRUE(map.Active());
    // The model stays readable after a reset, so having layers does not mean that a map is active.
    map.Reset();
    EXPECT_FALSE(map.Active());
    EXPECT_EQ(map.Width(), 3);
    EXPECT_EQ(map.Layers().size(), 1u);
}

TEST(Loader, RootThatIsNotMapIsRejected)
{
    // Text without any element, the empty file included, gives the same FormatError as a wrong
    // root, not a parse error.
    for (const char* text : {"<Map/>", "<tileset/>", "<MAP><layer/></MAP>", "", "<!-- only a comment -->", "plain text"}) {
        SCOPED_TRACE(text);
        ScratchDir dir;
        TTiledMap map;
        ExpectError<FormatError>([&] { testsupport::LoadMapText(dir, map, text); }, "Root element of TMX file must be <map>");
        EXPECT_FALSE(map.Active());
        // The <MAP> text contains a layer; the empty list shows that nothing under a wrong root is
        // read.
        EXPECT_TRUE(map.Layers().empty());
    }
}

TEST(Loader, FileErrorsNameTheFileAndLeaveTheMapAsItWasButInactive)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.Path() / "folder.tmx");
    // Nobody ever writes to the FIFO: opening it for reading as a file would wait for ever.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo.tmx").c_str(), 0600), 0);
    const std::string good = dir.Write("good.tmx", R"(<map width="7"><layer name="kept"/></map>)");
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {dir.Path().string() + "/missing.tmx", "No such file or directory"},
        {dir.Path().string() + "/nowhere/missing.tmx", "No such file or directory"},
        {dir.Path().string() + "/folder.tmx", "Is a directory"},
        {dir.Path().string() + "/fifo.tmx", "Not a regular file"},
        {"/dev/zero", "Not a regular file"}, // would read for ever
        {"/dev/null", "Not a regular file"},
    };
    for (const auto& c : cases) {
        TTiledMap map;
        // Each case starts from a loaded map, so that what the failed load leaves untouched, width
        // 7 and the layer, can be seen.
        map.LoadFromTMX(good);
        SCOPED_TRACE(c.file);
        ExpectError<FileError>([&] { map.LoadFromTMX(c.file); }, "Cannot open file \"" + c.file + "\". " + c.reason);
        EXPECT_FALSE(map.Active());
        // Adding 1 to the position of the last slash keeps the slash: /dev/zero gives /dev/.
        EXPECT_EQ(map.SourceRoot(), c.file.substr(0, c.file.rfind('/') + 1)) << "set before the file is opened";
        EXPECT_EQ(map.Width(), 7);
        ASSERT_EQ(map.Layers().size(), 1u);
        EXPECT_EQ(map.Layers()[0].Name, "kept");
    }
}

// A file of the kernel's says it is empty and yet gives text when read; a file that keeps growing
// does the same. What is read is what the file held when it was opened.
TEST(Loader, ReadingStopsAtTheSizeTheFileHadWhenOpened)
{
    TTiledMap map;
    // With a reported size of 0 the loader is left with empty text, and so ends in the error an
    // empty file gives.
    ExpectError<FormatError>([&] { map.LoadFromTMX("/proc/self/status"); }, "Root element of TMX file must be <map>");
}

TEST(Loader, MalformedXmlRaisesTheParserErrorWithItsOffset)
{
    // Offsets count from 0. In <map><layer></map> the closing tag starts at 12 and its name, which
    // does not match, at 14. In the unclosed attribute, 12 is the first character after the quote.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"<map><layer></map>", "Start-end tags mismatch at offset 14"},
        {"<map width=\"3>", "Error parsing element attribute at offset 12"},
        {"<map><layer>", "Start-end tags mismatch at offset 11"},
        {"<map></map><", "Could not determine tag type at offset 11"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        const std::string file = dir.Write("bad.tmx", c.text);
        SCOPED_TRACE(c.text);
        ExpectError<XmlError>([&] { map.LoadFromTMX(file); }, file + ": XML parse error: " + c.reason);
        EXPECT_FALSE(map.Active());
    }
}

TEST(Loader, AnErrorPartWayKeepsWhatWasReadBeforeIt)
{
    ScratchDir dir;
    TTiledMap map;
    ExpectError<ConvertError>([&] {
        testsupport::LoadMapText(dir, map, R"(<map width="2"><properties><property name="p"/></properties>
            <layer name="ok"><data encoding="csv">1,2</data></layer>
            <layer name="bad" opacity="0.5"><data encoding="csv">3,x</data></layer>
            <layer name="never"/></map>)");
    }, "'x' is not a valid integer value");
    EXPECT_FALSE(map.Active());
    EXPECT_EQ(map.Width(), 2);
    EXPECT_EQ(map.Properties().size(), 1u);
    // The layer named bad is in the list before its cells are read, so it counts although its data
    // fails; the one after it is never reached.
    ASSERT_EQ(map.Layers().size(), 2u);
    EXPECT_EQ(map.Layers()[0].Data.Data, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(map.Layers()[1].Opacity, 0.5f);
    // Cells are stored as they are converted, so the 3 is there when x raises the error.
    EXPECT_EQ(map.Layers()[1].Data.Data.at(0), 3);
}

} // namespace
} // namespace tiled
