// Every tile of tilesets of awkward sizes, drawn through the map control plain, mirrored, flipped
// and both, must show exactly its own texels: compared pixel by pixel with the picture made by
// copying texels from the tileset PNG. Run on a surface with the software renderer, and on a
// window with the renderer TMX_TEST_RENDERER names.

#include "tests/ExactPixels.hpp"
#include "testsupport/Folders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exact::TilesetSheet;

struct SheetCase {
    const char* Name;
    TilesetSheet Sheet;
};

const SheetCase Sheets[] = {
    {"71 x 54, 16-pixel tiles, margin 2, spacing 1", {71, 54, 16, 16, 2, 1}},
    {"914 x 936, 70-pixel tiles, spacing 2", {914, 936, 70, 70, 0, 2}},
    {"333 x 97, 13 x 11 tiles, margin 3, spacing 4", {333, 97, 13, 11, 3, 4}},
    {"1021 x 259, 24 x 20 tiles, margin 1, spacing 3", {1021, 259, 24, 20, 1, 3}},
};

struct TurnCase {
    const char* Name;
    uint32_t Flags;
};

const TurnCase Turns[] = {
    {"plain", 0},
    {"mirrored", exact::MirrorBit},
    {"flipped", exact::FlipBit},
    {"both", exact::FlipBit | exact::MirrorBit},
};

constexpr uint32_t Background = 0xFF204060u;

TEST(SamplingTest, EveryTileShowsExactlyItsOwnTexelsTurnedAsItsFlagsSay)
{
    for (const SheetCase& sheetCase : Sheets) {
        SCOPED_TRACE(sheetCase.Name);
        const TilesetSheet& sheet = sheetCase.Sheet;
        testsupport::ScratchDir scratch;
        const std::string png = (scratch.Path() / "sheet.png").string();
        exact::SavePng(sheet.Draw(), png);
        const exact::Picture sheetPixels = exact::LoadPng(png);
        const int columns = sheet.Columns();
        const int rows = sheet.Rows();
        for (const TurnCase& turn : Turns) {
            SCOPED_TRACE(turn.Name);
            // The map is the sheet's tile grid: cell k shows tile k.
            std::vector<uint32_t> cells;
            for (int tile = 0; tile < columns * rows; ++tile)
                cells.push_back(static_cast<uint32_t>(tile + 1) | turn.Flags);
            const std::string map = scratch.Write(
                "map.tmx", exact::MapDocument(columns, rows, sheet.TileWidth, sheet.TileHeight,
                                              sheet.TilesetElement(1, "sheet.png") + exact::LayerElement(cells)));

            exact::Picture want(columns * sheet.TileWidth, rows * sheet.TileHeight, Background);
            exact::DrawLayer(want, sheetPixels, sheet, 1, columns, cells);

            const auto target = exact::MakeTarget(want.Width, want.Height, Background);
            exact::RenderMap(*target, map, scratch.Path().string());

            const exact::Difference wrong = exact::Compare(target->Read(), want, target->HasAlpha());
            EXPECT_EQ(wrong.Count, 0) << target->RendererName() << ": " << wrong.Count << " of "
                                      << want.Width * want.Height << " pixels wrong, the first " << wrong.First;
        }
    }
}

} // namespace
