// tmxrender run as a program: the picture it writes, and how it fails.

#include "tests/GfxTestSupport.hpp"
#include "testsupport/Commands.hpp"
#include "testsupport/Folders.hpp"
#include "testsupport/JsonTwin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

using gfxtest::TileTexel;

// Runs tmxrender through a shell on small maps and reads back the PNG it writes, comparing single
// pixels or the whole picture with colours worked out from the tileset images. The fixture holds
// the scratch folder, the one output path and the helpers that write a map with its images and
// start the tool. A test writes the images and the map, calls Run, checks the exit status and only
// then loads the picture. The last test goes the other way and checks that a failed run leaves no
// output behind.
struct RunResult {
    int ExitCode;
    std::string Stderr;
};

// googletest builds a new fixture object for each test, so the scratch folder and the output path
// in it are not shared between tests.
class TmxRenderTest : public testing::Test {
protected:
    // A 2 x 2 map of 8-pixel tiles: an opaque tile, half-transparent glass over nothing, glass
    // over an opaque tile, and an empty cell. A name other than "map.tmx" gets the map's JSON twin.
    std::string WriteMap(const std::string& mapFolder, const std::string& artFolder,
                         const std::string& name = "map.tmx") const
    {
        // `artFolder` is joined as a path and may be empty, which means the scratch folder itself.
        // `mapFolder` is put straight in front of the name further down, so unless it is empty it
        // needs its own trailing slash, as in "maps/".
        std::filesystem::create_directories(scratch.Path() / artFolder);
        gfxtest::TilesetPicture{.Columns = 2}.SaveAs((scratch.Path() / artFolder / "tiles.png").string());
        gfxtest::SavePng(gfxtest::MakeSurface(8, 8, Glass).get(), (scratch.Path() / artFolder / "glass.png").string());
        // Cells run row by row. "ground" puts tile 1 at the top left and tile 2 at the bottom
        // left; "glass" puts tile 3, the first of the second tileset, at the top right and bottom
        // left. The image sources are bare names, so the same text serves wherever the images are
        // stored.
        const std::string tmx =
            "<map orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
            "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\" width=\"16\" "
            "height=\"8\"/></tileset>"
            "<tileset firstgid=\"3\" tilewidth=\"8\" tileheight=\"8\"><image source=\"glass.png\" width=\"8\" "
            "height=\"8\"/></tileset>"
            "<layer name=\"ground\"><data encoding=\"csv\">1,0,2,0</data></layer>"
            "<layer name=\"glass\"><data encoding=\"csv\">0,3,3,0</data></layer></map>";
        return scratch.Write(mapFolder + name, name == "map.tmx" ? tmx : testsupport::TmxToJson(tmx));
    }

    // The tool starts inside `workingDir`, so relative paths in `arguments` count from there, and
    // so would a relative TMX_TOOL. If cd fails, && keeps the tool from running and the exit code
    // is that of cd. Paths in `arguments` need their own quotes.
    RunResult Run(const std::string& arguments, const std::string& workingDir = ".") const
    {
        const testsupport::TCommandResult result =
            testsupport::RunCommand("cd '" + workingDir + "' && '" TMX_TOOL "' " + arguments, scratch);
        return {result.ExitCode, result.Stderr};
    }

    // Runs within one test write to this same path, so a test with several runs has to deal with
    // what an earlier one left.
    std::string Out() const { return (scratch.Path() / "out.png").string(); }

    // ARGB with alpha 0x80, or 128 of 255. Over an opaque pixel 0xFF020000 the red becomes (255 x
    // 128 + 2 x 127) / 255, rounded to 129 or 0x81, green 64 x 128 / 255 = 32 and blue 32 x 128 /
    // 255 = 16, which gives 0xFF812010.
    static constexpr uint32_t Glass = 0x80FF4020u;
    testsupport::ScratchDir scratch;
};

TEST_F(TmxRenderTest, WritesTheWholeMapComposedOverTransparency)
{
    // MapName comes last and has a default, so only the JSON cases need to give it.
    struct Case {
        const char* Name;
        std::string MapFolder;
        std::string ArtFolder;
        std::string Options;
        bool RunInMapFolder;
        std::string MapName = "map.tmx";
    };
    const std::string root = scratch.Path().string();
    const Case cases[] = {
        {"assets beside the map", "maps/", "maps", "", false},
        {"map named without a folder", "", "", "", true},
        {"--asset-root", "maps/", "art", "--asset-root '" + root + "/art'", false},
        {"JSON map told by its name", "maps/", "maps", "", false, "map.tmj"},
        {"JSON map told by its first character", "", "", "", true, "map.txt"},
        {"--like-viewer", "maps/", "maps", "--like-viewer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string map = WriteMap(c.MapFolder, c.ArtFolder, c.MapName);
        // A run in the map's folder gets the bare file name, with no folder part from which the
        // images could be found. Those cases leave MapFolder empty, so that `root` is the folder
        // holding the map.
        const std::string mapArg = c.RunInMapFolder ? c.MapName : "'" + map + "'";
        const RunResult result = Run(mapArg + " '" + Out() + "' " + c.Options, c.RunInMapFolder ? root : ".");
        ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
        const gfxtest::SurfacePtr picture = testsupport::LoadPicture(Out());
        // A null picture must end the test here, since it is dereferenced from the next line on.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->w, 16);
        EXPECT_EQ(picture->h, 16);
        EXPECT_EQ(gfxtest::PixelAt(picture.get(), 5, 3), TileTexel(0, 0, 5, 3));
        // Half-transparent glass over nothing keeps its own colour at its own alpha.
        EXPECT_EQ(gfxtest::PixelAt(picture.get(), 12, 4), Glass);
        // Over an opaque tile it is ordinary source-over: tile 1's pixel (0, 0) is 0xFF020000.
        EXPECT_EQ(gfxtest::PixelAt(picture.get(), 0, 8), 0xFF812010u);
        // Pixel (12, 12) lies in the bottom right cell, which is empty in both layers, so it stays
        // fully transparent.
        EXPECT_EQ(gfxtest::PixelAt(picture.get(), 12, 12), 0u);
        // Without this, a later case that wrote nothing could pass on the picture of the case
        // before it.
        std::filesystem::remove(Out());
    }
}

// With --like-viewer, an infinite map's picture covers the non-empty cells of the layers the map
// control draws, its top-left cell at (0, 0).
TEST_F(TmxRenderTest, LikeTheViewerAnInfiniteMapIsCroppedToItsCells)
{
    gfxtest::TilesetPicture{.Columns = 2, .Rows = 2}.SaveAs((scratch.Path() / "tiles.png").string());
    // The declared 100 x 100 size must not decide the picture's size. Cell 2147483650 is
    // 0x80000002: tile 2 with the top bit set, which mirrors it. In layer "b" the empty cell at
    // (40, 40) must not widen the picture, while tile 3 at (-1, -1) is drawn. Layer "d" is itself
    // visible and lies two groups deep, with only the outer one hidden, so hiding has to reach
    // through both levels.
    const std::string map = scratch.Write(
        "map.tmx",
        "<map orientation=\"orthogonal\" width=\"100\" height=\"100\" tilewidth=\"8\" tileheight=\"8\" "
        "infinite=\"1\"><tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\" "
        "width=\"16\" height=\"16\"/></tileset>"
        // Tiles at columns -3 and 0, rows -2 and 0; the empty cells around them do not count.
        "<layer name=\"a\"><data encoding=\"csv\">"
        "<chunk x=\"-4\" y=\"-2\" width=\"2\" height=\"2\">0,1,0,0</chunk>"
        "<chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">2147483650,0</chunk></data></layer>"
        // Nothing but empty cells, far off, a hidden layer, far off the other way, and a visible
        // layer in a hidden group, further off.
        "<layer name=\"b\"><data encoding=\"csv\"><chunk x=\"40\" y=\"40\" width=\"1\" height=\"1\">0</chunk>"
        "<chunk x=\"-1\" y=\"-1\" width=\"1\" height=\"1\">3</chunk></data></layer>"
        "<layer name=\"c\" visible=\"0\"><data encoding=\"csv\"><chunk x=\"-40\" y=\"-40\" width=\"1\" "
        "height=\"1\">4</chunk></data></layer><group visible=\"0\"><group><layer name=\"d\"><data encoding=\"csv\">"
        "<chunk x=\"60\" y=\"60\" width=\"1\" height=\"1\">4</chunk></data></layer></group></group></map>");
    const RunResult result = Run("'" + map + "' '" + Out() + "' --like-viewer");
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    const gfxtest::SurfacePtr picture = testsupport::LoadPicture(Out());
    ASSERT_TRUE(picture);
    // Columns -3 to 0 and rows -2 to 0: 4 x 3 tiles of 8 pixels.
    EXPECT_EQ(picture->w, 32);
    EXPECT_EQ(picture->h, 24);
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            // Turns a picture pixel back into a map cell: x = 24 gives 24 / 8 - 3 = 0 and y = 0
            // gives row -2. x and y are never negative, so the division rounds down as needed.
            const int column = x / 8 - 3;
            const int row = y / 8 - 2;
            // Stays 0 for cells without a tile, so the loop also checks that nothing is drawn
            // between the tiles. For the mirrored tile the columns run backwards: x = 24 shows
            // texel column 7 and x = 31 shows column 0.
            uint32_t expected = 0;
            if (column == -3 && row == -2)
                expected = TileTexel(0, 0, x % 8, y % 8);
            else if (column == 0 && row == 0)
                expected = TileTexel(0, 1, 7 - x % 8, y % 8); // mirrored
            else if (column == -1 && row == -1)
                expected = TileTexel(0, 2, x % 8, y % 8);
            // Fatal, so a shifted picture is reported by its first wrong pixel and not by up to
            // 768 of them.
            ASSERT_EQ(gfxtest::PixelAt(picture.get(), x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

// Images that cannot be read are named on stderr, one line each, and the picture is written all the
// same (their tiles drawn as the editor marks missing ones, which tiledpixels_test compares).
TEST_F(TmxRenderTest, ImagesThatCannotBeReadAreNamedAndThePictureIsWritten)
{
    gfxtest::TilesetPicture{.Columns = 2}.SaveAs((scratch.Path() / "tiles.png").string());
    // The three cells are tile 1, which can be read, tile 3, whose whole tileset image is absent,
    // and tile 6, which is the tile with id 1 in "pieces" (6 - 5) and has an absent image of its
    // own. Tile 0 of "pieces" uses an image that exists.
    const std::string map = scratch.Write(
        "map.tmx",
        "<map orientation=\"orthogonal\" width=\"3\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" name=\"present\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\" "
        "width=\"16\" height=\"8\"/></tileset>"
        "<tileset firstgid=\"3\" name=\"gone\" tilewidth=\"8\" tileheight=\"8\"><image source=\"absent.png\" "
        "width=\"16\" height=\"8\"/></tileset>"
        "<tileset firstgid=\"5\" name=\"pieces\" tilewidth=\"8\" tileheight=\"8\"><tile id=\"0\"><image "
        "source=\"tiles.png\" width=\"16\" height=\"8\"/></tile><tile id=\"1\"><image source=\"sub/lost.png\" "
        "width=\"8\" height=\"8\"/></tile></tileset>"
        "<layer name=\"a\"><data encoding=\"csv\">1,3,6</data></layer></map>");
    const RunResult result = Run("'" + map + "' '" + Out() + "'");
    // An unreadable image is only a warning here: the exit status stays 0.
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_NE(result.Stderr.find("\"absent.png\" of tileset \"gone\""), std::string::npos) << result.Stderr;
    EXPECT_NE(result.Stderr.find("\"sub/lost.png\" of tileset \"pieces\""), std::string::npos) << result.Stderr;
    // Two line ends mean one line for each absent image and nothing about the readable ones.
    EXPECT_EQ(std::count(result.Stderr.begin(), result.Stderr.end(), '\n'), 2) << result.Stderr;
    const gfxtest::SurfacePtr picture = testsupport::LoadPicture(Out());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 24);
    EXPECT_EQ(gfxtest::PixelAt(picture.get(), 3, 5), TileTexel(0, 0, 3, 5));
    // The mark's outline is opaque red along the cell's edge, away from its corners.
    EXPECT_EQ(gfxtest::PixelAt(picture.get(), 12, 0), 0xFFFF0000u);
    // The third cell covers x 16 to 23, so (20, 7) is in the middle of its bottom edge.
    EXPECT_EQ(gfxtest::PixelAt(picture.get(), 20, 7), 0xFFFF0000u);
}

TEST_F(TmxRenderTest, AnErrorIsReportedAndWritesNoFile)
{
    const std::string root = scratch.Path().string();
    // The later cases use this valid map, so that their failure comes from the arguments or the
    // output path and not from the input.
    const std::string good = WriteMap("", "");
    scratch.Write("tileset.tmx", "<tileset/>");
    // No columns and four rows of 8 pixels make the 0 x 32 that the message is expected to name.
    scratch.Write("empty.tmx", "<map width=\"0\" height=\"4\" tilewidth=\"8\" tileheight=\"8\"/>");
    // An infinite map whose only cell is empty covers no area, hence 0 x 0 in spite of its
    // declared 4 x 4 tiles.
    scratch.Write("blank.tmx", "<map width=\"4\" height=\"4\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\"><layer>"
                               "<data encoding=\"csv\"><chunk width=\"1\" height=\"1\">0</chunk></data></layer></map>");
    struct Case {
        std::string Arguments;
        std::string Message;
        std::string Output;
    };
    // The last three cases get the usage text: no output path, an option without its value, and an
    // option that is not accepted.
    const Case cases[] = {
        {"'" + root + "/missing.tmx' '" + Out() + "'", "missing.tmx", Out()},
        {"'" + root + "/tileset.tmx' '" + Out() + "'", "Root element of TMX file must be <map>", Out()},
        {"'" + root + "/empty.tmx' '" + Out() + "'", "0 x 32", Out()},
        {"'" + root + "/blank.tmx' '" + Out() + "'", "0 x 0 pixels: nothing to render", Out()},
        {"'" + good + "' '" + root + "/no/such/folder/out.png'", "out.png", root + "/no/such/folder/out.png"},
        {"'" + good + "'", "usage: tmxrender", Out()},
        {"'" + good + "' '" + Out() + "' --asset-root", "usage: tmxrender", Out()},
        {"'" + good + "' '" + Out() + "' --frames 2", "usage: tmxrender", Out()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const RunResult result = Run(c.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        // Only a part of the message is compared, as the rest may hold paths that differ from run
        // to run.
        EXPECT_NE(result.Stderr.find(c.Message), std::string::npos) << result.Stderr;
        EXPECT_FALSE(std::filesystem::exists(c.Output));
        // A file with the output's name plus ".partial" may not be left behind either.
        EXPECT_FALSE(std::filesystem::exists(c.Output + ".partial"));
    }
}

} // namespace
