// tmxdump run as a program: the JSON it prints, and how it fails.

#include "testsupport/Commands.hpp"
#include "testsupport/Folders.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using testsupport::ScratchDir;

// Runs tmxdump through a shell on maps made in a scratch folder and compares its exit status,
// standard output and standard error with what is expected. Each test sets up its inputs, passes
// the map's path to Dump and looks at the three values that come back. Successful runs are checked
// by searching the JSON text for fragments instead of parsing it, so these tests depend on the
// printer's spacing as well as on its values. Failed runs have their error text compared as a
// whole. Tests share no files, as each makes its own ScratchDir.
struct DumpResult {
    int exitCode;
    std::string out;
    std::string err;
};

// `prefix`: a command to run tmxdump with, such as a time limit.
DumpResult Dump(const ScratchDir& dir, const std::string& arguments, const std::string& prefix = "")
{
    // The command is a shell line. Only the tool's path is quoted here; `arguments` and `prefix`
    // go in as they are, so a caller quotes its own paths and ends a prefix with a space. TMX_TOOL
    // is joined to the literals around it, so it has to be defined as a string literal.
    const testsupport::TCommandResult result = testsupport::RunCommand(prefix + "'" TMX_TOOL "' " + arguments, dir);
    return {result.ExitCode, result.Stdout, result.Stderr};
}

TEST(TmxDump, PrintsTheModelAsJson)
{
    ScratchDir dir;
    // The tileset is stored in the folder tiles, while the map below names it with a backslash.
    // Finding the name "ext" in the output therefore means that the backslash was taken as a
    // folder separator. The raw string keeps \t as two characters, not a tab.
    dir.Write("tiles/t.tsx", R"(<tileset name="ext" tilewidth="16" tileheight="16" columns="4">
        <tileoffset x="-2" y="3"/><tile id="1" terrain=",1,2,3"><animation><frame tileid="2" duration="90"/></animation></tile>
        </tileset>)");
    // Colours are written without alpha and come out as opaque ARGB numbers: #102030 becomes
    // 0xFF102030, printed as 4279246896, and ff00ff becomes 0xFFFF00FF, printed as 4294902015. The
    // cells of the "flags" layer are above 2147483647, so they would turn negative if they were
    // printed as signed 32-bit numbers.
    const std::string map = dir.Write("m.tmx", R"(<map version="1.2" orientation="isometric" width="2" height="1"
        tilewidth="16" tileheight="16" backgroundcolor="#102030">
      <properties><property name="title" value="say &quot;hi&quot;\ there" type="string"/></properties>
      <tileset firstgid="1" source="tiles\t.tsx"/>
      <layer name="ground"><data encoding="base64" compression="zlib">eJxjZGBgYAJiAAAYAAQ=</data></layer>
      <layer name="flags" visible="0"><data encoding="csv">2147483649,3221225474</data></layer>
      <objectgroup name="things" draworder="index"><object id="4" x="1.5"><polyline points="0,0 -2.25,8"/></object></objectgroup>
      <imagelayer name="sky"><image source="sky.png" trans="ff00ff"/></imagelayer>
    </map>)");
    const DumpResult run = Dump(dir, "'" + map + "'");
    // A failed run ends the test here with the tool's own message, before a complaint about each
    // missing fragment can bury it.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string& json = run.out;
    // This has to be fatal, because front() and back() on an empty string are undefined.
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '\n');
    // Each fragment is looked for on its own, wherever it stands in the output. The opening quote
    // matters: it keeps "Width" from matching inside "TileWidth". Some values, such as the render
    // order and the opacity of 1, are not in the map at all and show that defaults are printed
    // too.
    for (const char* expected : {
             R"("Version": "1.2")", R"("Orientation": "moIsometric")", R"("Width": 2)", R"("Height": 1)",
             R"("TileWidth": 16)", R"("BackgroundColor": 4279246896)", R"("RenderOrder": "mroRightDown")",
             R"("Active": true)", R"("Value": "say \"hi\"\\ there")", R"("AType": "string")",
             // the external tileset
             R"("FirstGID": 1)", R"("Source": "tiles\\t.tsx")", R"("Name": "ext")", R"("Columns": 4)",
             R"("TileId": 2)", R"("Duration": 90)", R"("TerrainTypes": [])",
             // the layers, cells as unsigned numbers
             R"("Name": "ground")", R"("Encoding": "etBase64")", R"("Compression": "ctZLib")", R"("Data": [1, 2])",
             R"("Encoding": "etCSV")", R"("Data": [2147483649, 3221225474])", R"("Visible": false)",
             R"("LayerType": "ltLayer")", R"("LayerType": "ltObjectGroup")", R"("LayerType": "ltImageLayer")",
             R"("DrawOrder": "odoIndex")", R"("Primitive": "topPolyLine")", R"("X": 1.5)", R"("X": -2.25)", R"("Y": 8)",
             R"("Id": 4)", R"("Source": "sky.png")", R"("Trans": 4294902015)", R"("Opacity": 1)",
         }) {
        EXPECT_NE(json.find(expected), std::string::npos) << "missing " << expected;
    }
    // Vectors print their components in order; -1 is the corner without terrain.
    EXPECT_NE(json.find("\"TileOffset\": {\n        \"Data\": [\n          -2,\n          3\n        ]"), std::string::npos);
    // Line breaks and indentation are part of the match, so a change of nesting depth or indent
    // width fails here. Vectors take one line for each component, unlike the cell arrays above,
    // which stay on one line.
    EXPECT_NE(json.find("\"Terrain\": {\n            \"Data\": [\n              -1,\n              1,\n              2,\n"
                        "              3\n            ]"),
              std::string::npos);
    // Every key is unprefixed: no field name starts with F.
    EXPECT_EQ(json.find("\"FTile"), std::string::npos);
    // The search is for particular names because a bare F after the quote would also hit
    // "FirstGID", which is a proper key.
    EXPECT_EQ(json.find("\"FLayers"), std::string::npos);
}

TEST(TmxDump, PrintsGroupsGeometryTextTemplatesAndWangSets)
{
    ScratchDir dir;
    // Object 1 in the map only refers to this file, so the name "door" and the height of 16 in the
    // output have to come from the template.
    dir.Write("door.tx", R"(<template><object name="door" width="8" height="16"/></template>)");
    // The nested class property is expected as one string holding compact JSON, {"n":5}, whose
    // quotes are escaped again in the output; the 5 has no quotes because the member's type is
    // int. The group has id 2, yet the expected parent is 0, so "Parent" does not hold the group's
    // id.
    const std::string map = dir.Write("m.tmx", R"(<map orientation="hexagonal" hexsidelength="6" staggeraxis="x"
        staggerindex="even" class="level" nextobjectid="9" tiledversion="1.9.2">
      <tileset firstgid="1" name="t" class="ground" objectalignment="bottom">
        <tile id="3" type="wall" x="8" width="4"/>
        <wangsets><wangset name="w" type="corner" tile="-1"><wangcolor name="grass" color="#00ff00" tile="3" probability="1"/>
          <wangtile tileid="3" wangid="0,1,0,1,0,1,0,1"/></wangset></wangsets>
      </tileset>
      <group id="2" name="g" tintcolor="#ff0000" parallaxx="0.5" locked="1">
        <objectgroup name="o" offsetx="1.25">
          <object id="1" template="door.tx"/>
          <object id="2"><text bold="1" halign="center">hi</text></object>
          <object id="3"><properties><property name="c" type="class" propertytype="P"><properties>
            <property name="n" type="int" value="5"/></properties></property></properties></object>
        </objectgroup>
      </group>
    </map>)");
    const DumpResult run = Dump(dir, "'" + map + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Object 3 has no shape element and is expected as a rectangle. The last two fragments have no
    // counterpart in the map and check defaults that are false.
    for (const char* expected : {
             R"("Orientation": "moHexagonal")", R"("HexSideLength": 6)", R"("StaggerAxis": "saX")",
             R"("StaggerIndex": "siEven")", R"("Class": "level")", R"("NextObjectId": 9)", R"("TiledVersion": "1.9.2")",
             R"("Class": "ground")", R"("ObjectAlignment": "oaBottom")", R"("Type_": "wall")", R"("Left": 8)",
             R"("Name": "grass")", R"("Color": 4278255360)", R"("WangId": [)", R"("LayerType": "ltGroup")",
             R"("Parent": 0)", R"("TintColor": 4294901760)", R"("ParallaxX": 0.5)", R"("Locked": true)",
             R"("ExactOffsetX": 1.25)", R"("Template": "door.tx")", R"("Name": "door")", R"("Height": 16)",
             R"("Primitive": "topText")", R"("Text": "hi")", R"("Bold": true)", R"("HAlign": "haCenter")",
             R"("Primitive": "topRectangle")", R"("Value": "{\"n\":5}")", R"("PropertyType": "P")",
             R"("IsTileCollisionGroup": false)", R"("RepeatX": false)",
         }) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << "missing " << expected;
    }
}

TEST(TmxDump, ReadsJsonMapsByTheirNameOrTheirFirstCharacter)
{
    ScratchDir dir;
    // 4294967295 is the largest unsigned 32-bit number, so a cell that passed through a signed or
    // narrower type would come out changed. The layer names no encoding; its plain array is
    // expected to be reported as etCSV.
    const std::string json = R"({"type":"map","width":3,"layers":[{"type":"tilelayer","name":"j","data":[4294967295]}]})";
    // The first two names mark the file as JSON by themselves. The last two do not, so there the
    // content has to decide, even under the usual XML extension.
    for (const std::string name : {"m.tmj", "m.json", "m.txt", "m.tmx"}) {
        SCOPED_TRACE(name);
        // A name that tells nothing gets the content's first character after blanks and a BOM.
        const std::string text = name == "m.txt" ? "\xEF\xBB\xBF \n\t" + json : name == "m.tmx" ? "\n" + json : json;
        const DumpResult run = Dump(dir, "'" + dir.Write(name, text) + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const char* expected : {R"("Width": 3)", R"("Name": "j")", R"("Data": [4294967295])", R"("Encoding": "etCSV")",
                                     R"("Active": true)"})
            EXPECT_NE(run.out.find(expected), std::string::npos) << "missing " << expected;
    }
    // The reverse case: the name says JSON and wins over content that starts with "<". The JSON
    // parser then stops at the very first character, hence offset 0 in the message.
    const DumpResult xml = Dump(dir, "'" + dir.Write("x.json", "<map/>") + "'");
    EXPECT_EQ(xml.exitCode, 1);
    EXPECT_EQ(xml.err, dir.Path().string() + "/x.json: JSON parse error: The JSON document has an improper structure: "
                                             "missing or superfluous commas, braces, missing keys, etc. at offset 0\n");
}

TEST(TmxDump, PrintsZstdLayersAndChunks)
{
    ScratchDir dir;
    // "KLUv/SAIQQAAAQAAAAIAAAA=" is a zstd frame of the bytes 01 00 00 00 02 00 00 00.
    const std::string map = dir.Write("m.tmx", R"(<map width="2" height="1" tilewidth="16" tileheight="16" infinite="1">
      <layer name="z"><data encoding="base64" compression="zstd">KLUv/SAIQQAAAQAAAAIAAAA=</data></layer>
      <layer name="c"><data encoding="csv">
        <chunk x="-32" y="16" width="2" height="1">3,2147483652</chunk>
      </data></layer></map>)");
    const DumpResult run = Dump(dir, "'" + map + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& json = run.out;
    // The bytes form two little-endian 32-bit cells, 1 and 2. The empty "Chunks" belongs to layer
    // "z", which has its cells directly in the data element although the map is infinite.
    for (const char* expected : {R"("Infinite": true)", R"("Compression": "ctZstd")", R"("Data": [1, 2])",
                                 R"("Chunks": [])"}) {
        EXPECT_NE(json.find(expected), std::string::npos) << "missing " << expected;
    }
    // The raw string carries the line breaks and indentation to be matched. The chunk's negative X
    // must keep its sign, while the cell 2147483652, which is 0x80000004, must stay unsigned.
    EXPECT_NE(json.find(R"("Chunks": [
          {
            "X": -32,
            "Y": 16,
            "Width": 2,
            "Height": 1,
            "Data": [3, 2147483652]
          }
        ])"),
              std::string::npos)
        << json;
}

TEST(TmxDump, FailurePrintsTheMessageOnStderrAndNothingOnStdout)
{
    ScratchDir dir;
    const std::string root = dir.Write("root.tmx", "<tileset/>");
    // The first layer has no data and must not be what stops the reader: the message has to be
    // about the "a" in the second layer, after the valid 1.
    const std::string csv = dir.Write("csv.tmx", R"(<map><layer/><layer><data encoding="csv">1,a</data></layer></map>)");
    const std::string lz4 = dir.Write("lz4.tmx", R"(<map><layer><data encoding="base64" compression="lz4">AQAAAA==</data></layer></map>)");
    // This path is only put together and no file is written there, so opening it fails.
    const std::string missing = (dir.Path() / "missing.tmx").string();
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"'" + root + "'", "Root element of TMX file must be <map>\n"},
        {"'" + csv + "'", "'a' is not a valid integer value\n"},
        {"'" + lz4 + "'", "Unsupported layer data compression \"lz4\"\n"},
        {"'" + missing + "'", "Cannot open file \"" + missing + "\". No such file or directory\n"},
        {"", "usage: tmxdump MAP.tmx|MAP.tmj\n"},
    };
    for (const auto& c : cases) {
        const DumpResult run = Dump(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        // Anything printed before the error was noticed would show up here, so the tool may not
        // start its output and then fail.
        EXPECT_EQ(run.out, "") << c.arguments;
        // Comparing the whole text also rules out extra lines around the message.
        EXPECT_EQ(run.err, c.message) << c.arguments;
    }
}

// The format is told by the file's first character, which was read with a plain stream: a FIFO
// named as the map waited for a writer for ever. Run under a time limit, so that this fails
// rather than hangs.
TEST(TmxDump, AFifoDeviceOrFolderNamedAsTheMapFailsAtOnce)
{
    ScratchDir dir;
    const std::string fifo = (dir.Path() / "pipe.tmx").string();
    // This is fatal because without the FIFO the case would only test a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir.Path() / "folder.tmx").string();
    std::filesystem::create_directory(folder);
    // /dev/zero never reaches an end, so reading it whole would not finish. A folder has its own
    // reason text, apart from the other things that are not regular files.
    const struct {
        std::string map;
        std::string reason;
    } cases[] = {{fifo, "Not a regular file"}, {"/dev/zero", "Not a regular file"}, {folder, "Is a directory"}};
    for (const auto& c : cases) {
        // timeout passes on the tool's own exit status if it finishes within 20 seconds and
        // returns 124 if it has to stop it, so a hang appears as a wrong exit code.
        const DumpResult run = Dump(dir, "'" + c.map + "'", "timeout 20 ");
        EXPECT_EQ(run.exitCode, 1) << c.map << " (124: the time ran out)";
        EXPECT_EQ(run.out, "") << c.map;
        EXPECT_EQ(run.err, "Cannot open file \"" + c.map + "\". " + c.reason + "\n") << c.map;
    }
}

} // namespace
