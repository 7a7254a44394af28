// The committed test data is exactly what mktestdata writes, and its images are what the maps
// say they are: of the size given, with tiles where margin and spacing put them and nothing in
// between, every tile unlike every other and unlike itself mirrored, flipped or turned round.

#include "testsupport/Folders.hpp"
#include "testsupport/Surfaces.hpp"
#include "tiled/Map.hpp"
#include "tiled/Paths.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tiled;

// Paths below the test data folder. Each becomes one run of the Images tests, named after the
// file's stem, so two maps in different folders must not share a stem.
constexpr const char* Maps[] = {"desert.tmx", "realistic/town.tmx", "realistic/dungeon.tmx", "realistic/islands.tmx",
                                "realistic/frontier.tmx"};

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparison needs. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every file below `root` by its path relative to `root`; the README is written by hand.
std::map<std::string, std::string> FilesUnder(const fs::path& root)
{
    // The map sorts by path, so two folders compare equal whatever order the directory iterator
    // visits them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        // Directories are skipped, so an empty folder goes unnoticed. Only the README at the root
        // is left out; one in a subfolder would be listed under its longer relative path.
        if (entry.is_regular_file() && relative != "README.md")
            files[relative] = ReadFile(entry.path());
    }
    return files;
}

// The paths alone, in sorted order, so that a missing or extra file shows up as a short list of
// names and not as file contents.
std::vector<std::string> Names(const std::map<std::string, std::string>& files)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    return names;
}

TEST(TestData, GeneratorWritesTheCommittedFilesByteForByte)
{
    testsupport::ScratchDir dir;
    // The single quotes keep a scratch path with spaces together as one argument for the shell.
    const std::string command = std::string(TMX_TOOL " '") + dir.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto generated = FilesUnder(dir.Path());
    const auto committed = FilesUnder(testsupport::SourceDir() + "/testdata");
    // This has to stop the test on a mismatch: committed.at() below throws for a name that only
    // the generator wrote.
    ASSERT_EQ(Names(generated), Names(committed));
    // Comparing inside EXPECT_TRUE prints just the file's name on failure; EXPECT_EQ would print
    // the contents of both, images included.
    for (const auto& [name, bytes] : generated)
        EXPECT_TRUE(bytes == committed.at(name)) << name << " differs from what mktestdata writes";
}

TEST(TestData, GeneratorRejectsAMissingFolderArgument)
{
    // The tool's error output is expected here and is dropped to keep the test log readable.
    EXPECT_NE(std::system(TMX_TOOL " 2>/dev/null"), 0);
}

using testsupport::LoadPicture;
using testsupport::SurfacePtr;

// A picture as rows from top to bottom, four bytes a pixel. At() does not check its arguments:
// with width 8, x = 8 in row 0 would quietly read the first pixel of row 1.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 4>> rgba;

    const std::array<uint8_t, 4>& At(int x, int y) const { return rgba[static_cast<std::size_t>(y * width + x)]; }
};

// The surface must have four bytes a pixel in the order red, green, blue, alpha, which is what
// loading as SDL_PIXELFORMAT_RGBA32 gives on either byte order. The rectangle must lie inside the
// image, as nothing is clipped.
Pixels Cut(const SDL_Surface& image, const TIntRect& r)
{
    Pixels tile{r.Width, r.Height, {}};
    for (int y = r.Top; y < r.Top + r.Height; ++y)
        for (int x = r.Left; x < r.Left + r.Width; ++x) {
            // Rows are pitch bytes apart, which may be more than four times the width.
            const uint8_t* p = static_cast<const uint8_t*>(image.pixels) + y * image.pitch + x * 4;
            tile.rgba.push_back({p[0], p[1], p[2], p[3]});
        }
    return tile;
}

// Each target pixel fetches its source from the opposite side: mirrored at width 32, x = 0 reads
// column 31. Both flags together turn the tile by 180 degrees.
Pixels Turned(const Pixels& tile, bool mirror, bool flip)
{
    Pixels out{tile.width, tile.height, {}};
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x < tile.width; ++x)
            out.rgba.push_back(tile.At(mirror ? tile.width - 1 - x : x, flip ? tile.height - 1 - y : y));
    return out;
}

// Two tiles tell apart at a glance: at least a few pixels differ by a clearly visible amount.
bool Distinguishable(const Pixels& a, const Pixels& b)
{
    // A pixel counts when its four channel differences add up to 48 or more, for example 16 each
    // in red, green and blue. Four such pixels are enough. Both tiles must have the same size,
    // since b is read at a's indices.
    int clear = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        int difference = 0;
        for (int c = 0; c < 4; ++c)
            difference += std::abs(a.rgba[i][c] - b.rgba[i][c]);
        clear += difference >= 48;
    }
    return clear >= 4;
}

// Looks at alpha alone, so colour stored under full transparency still counts as blank.
bool Blank(const Pixels& tile)
{
    return std::all_of(tile.rgba.begin(), tile.rgba.end(), [](const auto& p) { return p[3] == 0; });
}

// Loads the map anew for each test and parameter, so no test sees changes made by another.
class Images : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { FMap.LoadFromTMX(testsupport::TestData(GetParam())); }
    // The result is put straight in front of file names, so it must end with its separator or be
    // empty.
    std::string Folder() const { return ExtractFilePath(testsupport::TestData(GetParam())); }
    TTiledMap FMap;
};

void ExpectTilesFillTheImage(const TTileset& tileset, const SDL_Surface& image)
{
    // A tileset without columns must stop here, before the division below.
    ASSERT_GT(tileset.Columns, 0);
    EXPECT_EQ(tileset.TileCount % tileset.Columns, 0);
    const int rows = tileset.TileCount / tileset.Columns;
    // The margin counts on both sides, the spacing only between tiles. Eight columns of 32 with
    // margin 1 and spacing 1 need 2 + 256 + 7 = 265 pixels.
    EXPECT_EQ(2 * tileset.Margin + tileset.Columns * tileset.TileWidth + (tileset.Columns - 1) * tileset.Spacing,
              image.w);
    EXPECT_EQ(2 * tileset.Margin + rows * tileset.TileHeight + (rows - 1) * tileset.Spacing, image.h);

    // Margins and gaps hold nothing, so a rectangle a pixel off would show.
    std::vector<bool> inTile(static_cast<std::size_t>(image.w * image.h));
    for (int i = 0; i < tileset.TileCount; ++i) {
        const TIntRect r = tileset.ChunkRenderRect(i);
        for (int y = r.Top; y < r.Top + r.Height; ++y)
            for (int x = r.Left; x < r.Left + r.Width; ++x)
                inTile[static_cast<std::size_t>(y * image.w + x)] = true;
    }
    const Pixels whole = Cut(image, {0, 0, image.w, image.h});
    int strayPixels = 0;
    // Strays are added up and checked once, so a shifted sheet gives one failure and not
    // thousands.
    for (std::size_t i = 0; i < inTile.size(); ++i)
        strayPixels += !inTile[i] && whole.rgba[i][3] != 0;
    EXPECT_EQ(strayPixels, 0);
}

void ExpectEveryTileDistinctAndOriented(const TTileset& tileset, const SDL_Surface& image)
{
    std::vector<Pixels> tiles;
    for (int i = 0; i < tileset.TileCount; ++i) {
        tiles.push_back(Cut(image, tileset.ChunkRenderRect(i)));
        const Pixels& tile = tiles.back();
        EXPECT_FALSE(Blank(tile)) << "tile " << i;
        EXPECT_TRUE(Distinguishable(tile, Turned(tile, true, false))) << "tile " << i << " looks the same mirrored";
        EXPECT_TRUE(Distinguishable(tile, Turned(tile, false, true))) << "tile " << i << " looks the same flipped";
        EXPECT_TRUE(Distinguishable(tile, Turned(tile, true, true))) << "tile " << i << " looks the same turned round";
        // Comparing with earlier tiles only meets each pair once: 48 tiles make 1128 comparisons.
        for (int j = 0; j < i; ++j)
            EXPECT_TRUE(Distinguishable(tile, tiles[static_cast<std::size_t>(j)]))
                << "tiles " << j << " and " << i << " look alike";
    }
}

TEST_P(Images, TilesetImagesMatchTheirTilesets)
{
    for (const TTileset& tileset : FMap.Tilesets()) {
        SCOPED_TRACE(tileset.Name);
        // An external tileset names its image relative to its own file.
        const SurfacePtr image = LoadPicture(Folder() + ExtractFilePath(tileset.Source) + tileset.Image.Source, SDL_PIXELFORMAT_RGBA32);
        // The checks below dereference the image, so a picture that fails to load ends the test
        // here.
        ASSERT_TRUE(image) << IMG_GetError();
        EXPECT_EQ(image->w, tileset.Image.Width);
        EXPECT_EQ(image->h, tileset.Image.Height);
        ExpectTilesFillTheImage(tileset, *image);
        ExpectEveryTileDistinctAndOriented(tileset, *image);
    }
}

// Maps without an image layer pass with nothing to check. The picture is looked up from the map's
// own folder.
TEST_P(Images, ImageLayersHaveTheSizeTheyName)
{
    for (const TLayer& layer : FMap.Layers()) {
        if (layer.LayerType != TLayerType::ltImageLayer)
            continue;
        const SurfacePtr image = LoadPicture(Folder() + layer.Image.Source, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(image) << layer.Image.Source;
        EXPECT_EQ(image->w, layer.Image.Width);
        EXPECT_EQ(image->h, layer.Image.Height);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so folder and extension
// are cut off: "realistic/town.tmx" runs as "town".
INSTANTIATE_TEST_SUITE_P(OwnMaps, Images, testing::ValuesIn(Maps), [](const testing::TestParamInfo<const char*>& info) {
    std::string name = fs::path(info.param).stem().string();
    return name;
});

} // namespace
