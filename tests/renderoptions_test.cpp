// tmxrender's options, run as a program: what it says and how it ends for each mistake, and the
// picture each option gives, against the Tiled editor's tmxrasterizer with the same options where
// the two agree, and with the options that ask the editor for the same picture where they do not
// (a group's name chooses the group with what it holds; the editor's options see no groups).

#include "tests/EditorPicture.hpp"
#include "tests/ExactPixels.hpp"
#include "testsupport/Commands.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using editor::EditorPicture;
using editor::ExpectClose;

std::string ObjectMap(const std::string& name)
{
    return testsupport::TestData("objects/" + name + ".tmx");
}

// Googletest builds a new fixture for each test, so the scratch folder, and with it out.png, is
// never shared between tests. Within one test the runs of a loop do share it: a picture written by
// one case lies there until the next case overwrites it.
class RenderOptionsTest : public testing::Test {
protected:
    testsupport::TCommandResult Run(const std::string& arguments) const
    {
        // TMX_TOOL has to be a string literal, as it is joined to its neighbours at compile time.
        // The arguments are appended untouched, so callers quote paths themselves.
        return testsupport::RunCommand("'" TMX_TOOL "' " + arguments, scratch);
    }
    std::string Out() const { return (scratch.Path() / "out.png").string(); }
    // Nothing is escaped, so the path must not hold a single quote itself.
    std::string Quoted(const std::string& path) const { return "'" + path + "'"; }

    testsupport::ScratchDir scratch;
};

TEST_F(RenderOptionsTest, MistakesAreNamedWithTheUsageAndEndInFailure)
{
    const std::string map = Quoted(ObjectMap("tile-objects")), out = Quoted(Out());
    // Message is a fragment looked for anywhere in the error text. 0 and 65 lie just outside the
    // range of 1 to 64; 2.5 and +2 are what a lenient number reader would take as 2; the value of
    // twenty nines is larger than 64 bits can hold, so it must be refused and not wrapped or
    // clamped.
    const struct {
        std::string Arguments;
        const char* Message;
    } cases[] = {
        {"", "no map given"},
        {map, "no picture to write given"},
        {map + " " + out + " more.png", "one map and one picture, not also \"more.png\""},
        {"--frobnicate " + map + " " + out, "unknown option --frobnicate"},
        {map + " " + out + " --hide-layer", "--hide-layer needs a value"},
        {map + " " + out + " --show-layer", "--show-layer needs a value"},
        {map + " " + out + " --scale", "--scale needs a value"},
        {map + " " + out + " --scale 0", "--scale takes a whole number from 1 to 64, not \"0\""},
        {map + " " + out + " --scale 65", "--scale takes a whole number from 1 to 64, not \"65\""},
        {map + " " + out + " --scale 2.5", "not \"2.5\""},
        {map + " " + out + " --scale +2", "not \"+2\""},
        {map + " " + out + " --scale two", "not \"two\""},
        {map + " " + out + " --advance-animations -5",
         "--advance-animations takes a whole number of milliseconds, not \"-5\""},
        {map + " " + out + " --advance-animations 1.5", "not \"1.5\""},
        {map + " " + out + " --advance-animations 99999999999999999999", "not \"99999999999999999999\""},
        {map + " " + out + " --like-viewer --objects", "not with --like-viewer"},
        {map + " " + out + " --advance-animations 5 --like-viewer", "not with --like-viewer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const testsupport::TCommandResult result = Run(c.Arguments);
        EXPECT_EQ(result.ExitCode, 1);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix: any other place gives npos, not 0.
        EXPECT_EQ(result.Stderr.rfind("tmxrender: ", 0), 0u) << result.Stderr;
        EXPECT_NE(result.Stderr.find(c.Message), std::string::npos) << result.Stderr;
        EXPECT_NE(result.Stderr.find("usage: tmxrender MAP OUT.png"), std::string::npos) << result.Stderr;
        EXPECT_TRUE(result.Stdout.empty());
        // The folder serves all the cases, so a picture written by one would make the later ones
        // fail here too. Most cases name a good map and output, which shows that the options are
        // judged before anything is drawn.
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
}

TEST_F(RenderOptionsTest, HelpIsPrintedWhateverElseIsGiven)
{
    // The second line holds a mistake, --scale 0, and names no output; without --help it would end
    // in 1. Spelling out std::string for the first element gives both the same type, which the
    // braced list needs.
    for (const std::string& arguments : {std::string("--help"), Quoted(ObjectMap("tile-objects")) + " --scale 0 --help"}) {
        SCOPED_TRACE(arguments);
        const testsupport::TCommandResult result = Run(arguments);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_TRUE(result.Stderr.empty()) << result.Stderr;
        for (const char* option : {"usage: tmxrender MAP OUT.png", "--asset-root DIR", "--like-viewer", "--hide-layer NAME",
                                   "--show-layer NAME", "--ignore-visibility", "--advance-animations MS", "--scale N",
                                   "--objects", "--help"})
            EXPECT_NE(result.Stdout.find(option), std::string::npos) << option;
        EXPECT_FALSE(std::filesystem::exists(Out()));
    }
}

TEST_F(RenderOptionsTest, EachOptionGivesTheEditorsPictureForTheSameChoice)
{
    // GTEST_SKIP returns from the test body, so without the editor nothing below runs and the test
    // counts as skipped, not failed.
    if (!editor::HaveRasterizer())
        GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
    // EditorOptions is what the editor is given for the same picture; empty means its plain
    // picture.
    const struct {
        const char* Map;
        const char* Options;
        const char* EditorOptions;
    } cases[] = {
        {"image-layers", "--hide-layer Ground", "--hide-layer Ground"},
        {"image-layers", "--show-layer Sky --show-layer Edge", "--show-layer Sky --show-layer Edge"},
        {"image-layers", "--ignore-visibility", "--ignore-visibility"},
        // A group's name: shown, what it holds is drawn; hidden, none of it.
        {"image-layers", "--show-layer Framed", "--show-layer Older"},
        {"tile-objects", "--hide-layer Tinted", "--hide-layer Inside"},
        {"tile-objects", "--show-layer Inside --hide-layer Tinted", "--show-layer Inside --hide-layer Inside"},
        // Hidden objects stay hidden.
        {"tile-objects", "--ignore-visibility", "--ignore-visibility"},
        {"animation", "--advance-animations 375", "--advance-animations 375"},
        // A name no layer has is said, and the picture drawn all the same.
        {"tile-objects", "--hide-layer Nowhere", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Map) + " " + c.Options);
        const testsupport::TCommandResult result = Run(Quoted(ObjectMap(c.Map)) + " " + Quoted(Out()) + " " + c.Options);
        // An assertion, not an expectation: after a failed run out.png may be missing or still be
        // the previous case's picture, and comparing that would mislead. It ends the whole test,
        // not only this case.
        ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
        // Both sides are truth values: stderr must be empty exactly when the options do not
        // mention Nowhere. For "--hide-layer Nowhere" the name is found at 13, the right side is
        // false, and so something must have been said.
        EXPECT_EQ(result.Stderr.empty(), std::string(c.Options).find("Nowhere") == std::string::npos) << result.Stderr;
        ExpectClose(exact::LoadPng(Out()), EditorPicture(ObjectMap(c.Map), c.EditorOptions, scratch));
    }
    // The loop only checks that something is said about an unknown name; this run checks the
    // words, with a name that does exist beside it.
    const testsupport::TCommandResult unknown =
        Run(Quoted(ObjectMap("tile-objects")) + " " + Quoted(Out()) + " --hide-layer Nowhere --show-layer Inside");
    EXPECT_NE(unknown.Stderr.find("tmxrender: no layer is named \"Nowhere\""), std::string::npos) << unknown.Stderr;
}

// Layer names are chosen without regard to case, as the editor chooses them, in every alphabet (a
// final sigma names a sigma); what each option leaves out, the editor's picture with the same
// option shows.
TEST_F(RenderOptionsTest, LayerNamesAreChosenWithoutRegardToCase)
{
    if (!editor::HaveRasterizer())
        GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
    // The map names its image without a folder, which is resolved from where the map lies, so the
    // copy must sit beside names.tmx.
    std::filesystem::copy_file(testsupport::TestData("objects/pieces.png"), scratch.Path() / "pieces.png");
    // The image size follows from the tileset: 4 columns of 20 + 1 and a margin of 1 make 85, 2
    // rows of 28 + 1 and a margin of 1 make 59.
    const std::string map = scratch.Write(
        "names.tmx",
        R"(<map orientation="orthogonal" width="2" height="2" tilewidth="20" tileheight="28">)"
        R"(<tileset firstgid="1" name="a" tilewidth="20" tileheight="28" spacing="1" margin="1" tilecount="8" columns="4">)"
        R"(<image source="pieces.png" width="85" height="59"/></tileset>)"
        R"(<layer name="Été" width="2" height="2"><data encoding="csv">1,2,3,4</data></layer>)"
        R"(<layer name="ΟΔΟΣ" width="2" height="2"><data encoding="csv">5,0,0,6</data></layer>)"
        R"(<layer name="Ground" width="2" height="2"><data encoding="csv">0,7,8,0</data></layer></map>)");
    const exact::Picture whole = EditorPicture(map, "", scratch);
    // One string goes to both programs, so they are asked for exactly the same layers.
    for (const char* options : {"--hide-layer 'été'", "--hide-layer 'οδος'", "--show-layer 'ÉTÉ' --show-layer GROUND",
                                "--hide-layer ground --hide-layer 'οδοσ'"}) {
        SCOPED_TRACE(options);
        const testsupport::TCommandResult result = Run(Quoted(map) + " " + Quoted(Out()) + " " + options);
        ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
        // A name that matched no layer would be reported, so silence means every name found its
        // layer.
        EXPECT_EQ(result.Stderr, "");
        const exact::Picture want = EditorPicture(map, options, scratch);
        // Guards against an empty comparison: had the editor matched no name, its picture would
        // equal the whole one, and a tool that ignored the option would pass as well.
        EXPECT_GT(exact::Compare(want, whole).Count, 0) << "the editor left nothing out";
        ExpectClose(exact::LoadPng(Out()), want);
    }
}

// Each pixel of the editor's picture as a block of N x N pixels.
TEST_F(RenderOptionsTest, ScaleEnlargesTheEditorsPictureExactly)
{
    if (!editor::HaveRasterizer())
        GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed: no reference pictures";
    // The first pair, written out, fixes the element type for the braced ones after it. A factor
    // of 1 must leave the picture as it is.
    for (const auto& [map, scale] : {std::pair{"isometric-objects", 3}, {"image-layers", 2}, {"tile-objects", 1}}) {
        SCOPED_TRACE(map);
        const testsupport::TCommandResult result =
            Run(Quoted(ObjectMap(map)) + " " + Quoted(Out()) + " --scale " + std::to_string(scale));
        ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
        // The editor draws at its own size and the result is enlarged afterwards, so the tool is
        // held to plain repetition of pixels, not to the editor's own scaling.
        ExpectClose(exact::LoadPng(Out()), editor::Enlarged(EditorPicture(ObjectMap(map), "", scratch), scale));
    }
}

// A rectangle of 5 x 4 at (2, 3), outlined in the editor's grey only when asked.
TEST_F(RenderOptionsTest, ObjectsOutlinesShapes)
{
    // The map has no tile layer, so any pixel that is not 0 can come only from the object.
    const std::string map = scratch.Write(
        "shapes.tmx", R"(<map orientation="orthogonal" width="2" height="2" tilewidth="8" tileheight="8">)"
                      R"(<objectgroup name="shapes"><object x="2" y="3" width="5" height="4"/></objectgroup></map>)");
    // The first pass, without the option, must give an entirely empty picture; the second must
    // give the outline and nothing else.
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects);
        const testsupport::TCommandResult result =
            Run(Quoted(map) + " " + Quoted(Out()) + (objects ? " --objects --scale 2" : ""));
        ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
        const exact::Picture picture = exact::LoadPng(Out());
        const int scale = objects ? 2 : 1;
        ASSERT_EQ(picture.Width, 16 * scale);
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                // Integer division leads back to the unscaled pixel: at scale 2, x = 14 and x = 15
                // both give px = 7.
                const int px = x / scale, py = y / scale;
                // The outline includes the far coordinates, 2 + 5 = 7 and 3 + 4 = 7, so it spans 6
                // x 5 pixels, one more each way than the rectangle's size. (7, 7) is on it; (3, 4)
                // is inside and stays empty.
                const bool edge = px >= 2 && px <= 7 && py >= 3 && py <= 7 && (px == 2 || px == 7 || py == 3 || py == 7);
                EXPECT_EQ(picture.At(x, y), objects && edge ? 0xFFA0A0A4u : 0u) << x << ", " << y;
            }
        }
    }
}

} // namespace
