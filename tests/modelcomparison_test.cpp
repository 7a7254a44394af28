// The field-by-field comparison of two models that the Tiled export and JSON twin tests stand on:
// small maps that differ in one known way, and the differences it must report, worked out by hand.

#include "testsupport/Folders.hpp"
#include "testsupport/ModelComparison.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::Allowance;
using testsupport::Leeway;

// "Path: ours vs theirs" of each difference, "+" after the ones an allowance covers.
std::vector<std::string> Compare(const std::string& ours, const std::string& theirs,
                                 std::span<const Allowance> allowed = {})
{
    // The maps go into two sibling folders below the one that holds tiles.tsx, so "../tiles.tsx"
    // names the same tileset from either, while a bare file name means a different file on each
    // side. The RelativePaths test needs exactly that.
    testsupport::ScratchDir scratch;
    scratch.Write("tiles.tsx", R"(<tileset name="T" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <image source="tiles.png" width="32" height="32"/>
</tileset>)");
    // The first map is always "ours" and the second "theirs"; swapping the arguments of Compare
    // swaps the two sides of each line it returns.
    tiled::TTiledMap a, b;
    a.LoadFromTMX(scratch.Write("a/ours.tmx", ours));
    b.LoadFromTMX(scratch.Write("b/theirs.tmx", theirs));
    std::vector<std::string> out;
    for (const testsupport::Difference& d : testsupport::CompareModels(a, b, allowed))
        out.push_back(d.Path + ": " + d.Ours + " vs " + d.Theirs + (d.AllowedBy ? " +" : ""));
    return out;
}

// The root carries tilewidth="16", which contains the text width="16" too. The tests therefore
// edit their fragment first and wrap it afterwards; a search in the wrapped text would hit the
// root instead of the object.
std::string Map(const std::string& body)
{
    return R"(<map version="1.10" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">)" +
           body + "</map>";
}

// Only the first object has a size and only the second has properties and a shape, so a search for
// width="16" or value="2" has a single match here.
const std::string Objects = R"(<objectgroup id="1" name="O"><object id="1" x="2" y="3" width="16" height="8"/>
<object id="2" x="5" y="6"><properties><property name="a" value="1"/><property name="b" value="2"/></properties><ellipse/></object>
</objectgroup>)";

TEST(ModelComparison, ReportsEachDifferingFieldByItsPath)
{
    std::string other = Objects;
    // The count is the length of the text searched for. Without the attribute the width reads as
    // 0, hence "16 vs 0" below.
    other.replace(other.find(R"(width="16")"), 10, "");
    other.replace(other.find(R"(value="2")"), 9, R"(value="3")");
    other.replace(other.find(R"(name="O")"), 8, R"(name="P")");
    // The order of the list counts: differences come in the order the model is walked, the layer's
    // name before its objects, not in the order of the edits above.
    EXPECT_EQ(Compare(Map(Objects), Map(other)),
              (std::vector<std::string>{R"(Layers[0].Name: "O" vs "P")", "Layers[0].Objects[0].Width: 16 vs 0",
                                        R"(Layers[0].Objects[1].Properties["b"].Value: "2" vs "3")"}));
    EXPECT_TRUE(Compare(Map(Objects), Map(Objects)).empty());
}

TEST(ModelComparison, PairsPropertiesByNameAndTheRestOfAListByPlace)
{
    std::string swapped = Objects;
    swapped.replace(swapped.find(R"(<property name="a" value="1"/><property name="b" value="2"/>)"), 58,
                    R"(<property name="b" value="2"/><property name="a" value="1"/>)");
    EXPECT_TRUE(Compare(Map(Objects), Map(swapped)).empty());
    // One object less: the count differs, and the missing one's fields against their initial values.
    const std::string one = R"(<objectgroup id="1" name="O"><object id="1" x="2" y="3" width="16" height="8"/></objectgroup>)";
    // Fields of the missing object that equal their initial values stay silent: the second object
    // has no size, so Width and Height are 0 on both sides. Visible does appear, because reading
    // an object without that attribute yields true while an untouched object holds false.
    EXPECT_EQ(Compare(Map(Objects), Map(one)),
              (std::vector<std::string>{"Layers[0].Objects: 2 vs 1", "Layers[0].Objects[1].Id: 2 vs 0",
                                        "Layers[0].Objects[1].X: 5 vs 0", "Layers[0].Objects[1].Y: 6 vs 0",
                                        "Layers[0].Objects[1].Visible: true vs false",
                                        R"(Layers[0].Objects[1].Properties["a"].Value: "1" vs "")",
                                        R"(Layers[0].Objects[1].Properties["b"].Value: "2" vs "")"}));
}

// One lost width, compared in both directions, shows that a leeway has a direction: what it covers
// one way round stays an uncovered difference the other way round, and uncovered differences are
// still reported.
TEST(ModelComparison, LeewaysCoverOnlyTheirKindOfDifference)
{
    const Allowance filledIn[] = {{"*.Width", Leeway::FilledIn, "filled in"}};
    const Allowance dropped[] = {{"*.Width", Leeway::Dropped, "dropped"}};
    // The last two members are globs for our value and for theirs, and both must match: 16 against
    // 0 fits "1*" and "0", 0 against 16 fits neither.
    const Allowance matching[] = {{"*.Width", Leeway::Matching, "16 to 0", "1*", "0"}};
    std::string other = Objects;
    other.replace(other.find(R"(width="16")"), 10, "");
    EXPECT_EQ(Compare(Map(Objects), Map(other), filledIn),
              std::vector<std::string>{"Layers[0].Objects[0].Width: 16 vs 0"});
    // Here ours is the side without a width, so their 16 counts as filled in.
    EXPECT_EQ(Compare(Map(other), Map(Objects), filledIn),
              std::vector<std::string>{"Layers[0].Objects[0].Width: 0 vs 16 +"});
    EXPECT_EQ(Compare(Map(Objects), Map(other), dropped),
              std::vector<std::string>{"Layers[0].Objects[0].Width: 16 vs 0 +"});
    EXPECT_EQ(Compare(Map(Objects), Map(other), matching),
              std::vector<std::string>{"Layers[0].Objects[0].Width: 16 vs 0 +"});
    EXPECT_EQ(Compare(Map(other), Map(Objects), matching),
              std::vector<std::string>{"Layers[0].Objects[0].Width: 0 vs 16"});
}

// Two tilesets of 4 tiles; theirs numbers the second from 9 instead of 5.
std::string Tiles(int secondFirstGid, const std::string& cells)
{
    // Both entries name the same file of 4 tiles. The first takes the ids 1 to 4, so the second
    // can start at 5, or at 9 with 5 to 8 left unused.
    return Map(R"(<tileset firstgid="1" source="../tiles.tsx"/><tileset firstgid=")" + std::to_string(secondFirstGid) +
               R"(" source="../tiles.tsx"/><layer id="1" name="L" width="2" height="1"><data encoding="csv">)" + cells +
               "</data></layer>");
}

TEST(ModelComparison, GidsNameTheSameTileThroughTheirTilesets)
{
    // The first ids may differ freely, but a cell is covered only if both ids lead to the same
    // tile of the same tileset with the same flags.
    const Allowance sameTile[] = {{"Tilesets[*].FirstGID", Leeway::AnyValue, "renumbered"},
                                  {"*.Data.Data[*]", Leeway::SameTile, "renumbered"}};
    // 6 is tile 1 of the second tileset at 5, as 10 is at 9; 2147483654 is 6 mirrored.
    const std::string ours = Tiles(5, "6,2147483654");
    // 6 - 5 and 10 - 9 both give tile 1, and 2147483658 is 10 with the same top bit that
    // 2147483654 has. Covered cells of one layer are folded into one line that shows the first and
    // counts the rest.
    EXPECT_EQ(Compare(ours, Tiles(9, "10,2147483658"), sameTile),
              (std::vector<std::string>{"Tilesets[1].FirstGID: 5 vs 9 +",
                                        "Layers[0].Data.Data[0]: 6 (tile 1 of tileset 1) vs 10 (tile 1 of tileset 1) "
                                        "(and 1 more cells) +"}));
    // Neither cell is covered now: 11 - 9 is tile 2, and the second cell names the right tile but
    // has lost its flag. Each gets a line of its own, after the covered one for the first id.
    EXPECT_EQ(Compare(ours, Tiles(9, "11,10"), sameTile),
              (std::vector<std::string>{"Tilesets[1].FirstGID: 5 vs 9 +",
                                        "Layers[0].Data.Data[0]: 6 (tile 1 of tileset 1) vs 11 (tile 2 of tileset 1)",
                                        "Layers[0].Data.Data[1]: 2147483654 (tile 1 of tileset 1 flags 80000000) vs "
                                        "10 (tile 1 of tileset 1)"}));
}

TEST(ModelComparison, ChunkCellsCompareByMapCoordinates)
{
    const auto chunked = [](const std::string& chunks) {
        return R"(<map version="1.10" orientation="orthogonal" width="4" height="4" tilewidth="16" tileheight="16" infinite="1">
<tileset firstgid="1" source="../tiles.tsx"/><layer id="1" name="L" width="4" height="4"><data encoding="csv">)" +
               chunks + "</data></layer></map>";
    };
    // The cells (0,0)=1 and (1,1)=2 in one chunk of 2 x 2, or in two chunks of 1 x 2 ...
    const std::string one = chunked(R"(<chunk x="0" y="0" width="2" height="2">1,0,0,2</chunk>)");
    // Each chunk is one column: the left holds (0,0)=1 and (0,1)=0, the right (1,0)=0 and (1,1)=2,
    // the same four cells as above.
    const std::string two = chunked(R"(<chunk x="0" y="0" width="1" height="2">1,0</chunk>
<chunk x="1" y="0" width="1" height="2">0,2</chunk>)");
    // The first glob covers the number of chunks, the second whatever lies inside a single chunk.
    // Neither matches a path such as Layers[0].Data.Chunks.Cells(1,0), so a cell that really
    // differs would still come out without its "+".
    const Allowance chunks[] = {{"Layers[*].Data.Chunks", Leeway::AnyValue, "chunked otherwise"},
                                {"Layers[*].Data.Chunks[*", Leeway::AnyValue, "chunked otherwise"}};
    for (const std::string& d : Compare(one, two, chunks))
        EXPECT_TRUE(d.ends_with(" +")) << d;
    // ... but not with (1,1) moved to (1,0).
    const std::string moved = chunked(R"(<chunk x="0" y="0" width="2" height="2">1,2,0,0</chunk>)");
    // Without allowances each moved cell is reported twice: by its place in the chunk, where index
    // 1 is (1,0) and index 3 is (1,1) in rows of 2, and by its map coordinates.
    const std::vector<std::string> differences = Compare(one, moved);
    EXPECT_EQ(differences, (std::vector<std::string>{
                               "Layers[0].Data.Chunks[0].Data[1]: 0 (empty) vs 2 (tile 1 of tileset 0)",
                               "Layers[0].Data.Chunks[0].Data[3]: 2 (tile 1 of tileset 0) vs 0 (empty)",
                               "Layers[0].Data.Chunks.Cells(1,0): 0 (empty) vs 2 (tile 1 of tileset 0)",
                               "Layers[0].Data.Chunks.Cells(1,1): 2 (tile 1 of tileset 0) vs 0 (empty)"}));
}

TEST(ModelComparison, RelativePathsNameFilesFromTheirOwnFolders)
{
    const Allowance sameFile[] = {{"*.Image.Source", Leeway::SameFile, "rewritten"}};
    const auto withImage = [](const std::string& source) {
        return Map(R"(<imagelayer id="1" name="I"><image source=")" + source + R"("/></imagelayer>)");
    };
    // Ours lies in a/, theirs in b/: "pic.png" from a/ is "../a/pic.png" from b/.
    const std::vector<std::string> same = Compare(withImage("pic.png"), withImage("../a/pic.png"), sameFile);
    ASSERT_EQ(same.size(), 1u);
    // Only the end is compared, since the line holds the resolved path, which begins with the
    // scratch folder.
    EXPECT_TRUE(same[0].ends_with("/a/pic.png) +")) << same[0];
    // Equal texts are not enough: one names a/pic.png and the other b/pic.png, so a difference is
    // reported and the allowance does not cover it.
    const std::vector<std::string> other = Compare(withImage("pic.png"), withImage("pic.png"), sameFile);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_FALSE(other[0].ends_with(" +")) << other[0];
}

TEST(ModelComparison, GlobsMatchAnyRunOfCharacters)
{
    // Square brackets stand for themselves and are no character set; only the star is special.
    EXPECT_TRUE(testsupport::GlobMatches("Layers[*].Objects[*].Width", "Layers[3].Objects[12].Width"));
    EXPECT_TRUE(testsupport::GlobMatches("*GId", "Tilesets[0].Tiles[id=1].ObjectGroup[0].Objects[0].GId"));
    EXPECT_TRUE(testsupport::GlobMatches("*", ""));
    // A star may run across dots and brackets, here over "3].Objects[1]", but the text must still
    // end in what follows the last star.
    EXPECT_FALSE(testsupport::GlobMatches("Layers[*].Width", "Layers[3].Objects[1].Height"));
    // The dot has to be there, so "*.Class" covers the field of a member and not one at the root.
    EXPECT_FALSE(testsupport::GlobMatches("*.Class", "Class"));
    // String values are matched with their quotes, and a star crosses slashes.
    EXPECT_TRUE(testsupport::GlobMatches(R"("*.tsx")", R"("tilesets/a.tsx")"));
}

} // namespace
