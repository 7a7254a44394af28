/*
 * Follows a raw cell value down to the pixels it names: the value is split into gid and flags, the
 * gid is matched to a tileset, and a local index becomes a rectangle of the tileset image. The
 * lookup tests write a map to a scratch folder through LoadTilesets and read it back, so the list
 * they query has passed through the map reader. GIDToTileset is checked against fixed tables first
 * and then serves as the reference for GIDToTilesetRange. The rectangle test needs no map and
 * fills in a TTileset by hand.
 */
#include "tests/ReaderFixtures.hpp"
#include "testsupport/XmlWriter.hpp"
#include "tiled/Map.hpp"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace tiled {
namespace {

using testsupport::ScratchDir;

// Bit 29 belongs to neither the gid nor the two flags: 0x20000005 gives gid 5 with no flag set,
// and 0x20000000 gives gid 0, an empty cell.
TEST(Addressing, CellValuesSplitIntoGidAndFlags)
{
    static_assert(GIDMask == 0x1FFFFFFFu && GIDFlagFlip == 0x40000000u && GIDFlagMirror == 0x80000000u);
    const struct {
        uint32_t cell;
        uint32_t gid;
        bool flip;
        bool mirror;
    } cases[] = {
        {0, 0, false, false},
        {0x20000000u, 0, false, false},
        {0x40000000u, 0, true, false},
        {0x80000000u, 0, false, true},
        {0x80000001u, 1, false, true},
        {0x40000001u, 1, true, false},
        {0xC0000001u, 1, true, true},
        {0x20000005u, 5, false, false},
        {0xFFFFFFFFu, 0x1FFFFFFFu, true, true},
    };
    for (const auto& c : cases) {
        // Cells are stored signed; the flags are tested on the unmasked pattern.
        const int32_t stored = static_cast<int32_t>(c.cell);
        // Conversion to unsigned is modulo 2^32, so the pattern comes back whole: 0x80000001 is
        // stored as -2147483647 and is 0x80000001 again here.
        const uint32_t bits = static_cast<uint32_t>(stored);
        EXPECT_EQ(bits & GIDMask, c.gid) << std::hex << c.cell;
        EXPECT_EQ((bits & GIDFlagFlip) != 0, c.flip) << std::hex << c.cell;
        EXPECT_EQ((bits & GIDFlagMirror) != 0, c.mirror) << std::hex << c.cell;
    }
}

// A map with embedded tilesets whose FirstGID values are listed in this order.
void LoadTilesets(TTiledMap& map, const ScratchDir& dir, std::initializer_list<int64_t> firstGids)
{
    testsupport::XmlWriter xml;
    xml.Open("map");
    // Numbers the names by place in the list, t0, t1 and so on, so a test can tell which entry it
    // was given even when first gids are out of order or equal.
    int n = 0;
    for (int64_t first : firstGids)
        xml.Leaf("tileset", {{"name", "t" + std::to_string(n++)}, {"firstgid", std::to_string(first)}});
    xml.Close();
    testsupport::LoadMapText(dir, map, xml.Text());
}

// The owner is the entry before the first one whose FirstGID is above the gid, or the last entry
// if none is. With {1, 100, 50}, gid 60 stops at 100 and belongs to index 0, though 50 would be
// nearer; gid 120 meets nothing above it and belongs to index 2.
TEST(Addressing, GidToTilesetWalksTheListInItsOrder)
{
    const struct {
        std::initializer_list<int64_t> firstGids;
        uint32_t gid;
        std::optional<int> owner; // index in the list; nullopt: no tileset owns the gid
    } cases[] = {
        {{1}, 1, 0},
        {{1}, 1000, 0},
        {{1}, GIDMask, 0},
        {{1, 65}, 64, 0},
        {{1, 65}, 65, 1},
        {{1, 65}, 0xFFFFFFFFu, 1},
        // Out of order: the walk stops at the first FirstGID above the gid.
        {{1, 100, 50}, 60, 0},
        {{1, 100, 50}, 120, 2},
        {{1, 100, 50}, 100, 2},
        {{1, 100, 50}, 99, 0},
        {{50, 1}, 10, std::nullopt},
        {{50, 1}, 60, 1},
        // No owner: below the first FirstGID, or no tilesets at all.
        {{5}, 4, std::nullopt},
        {{5, 10}, 0, std::nullopt},
        {{}, 1, std::nullopt},
        {{}, 0, std::nullopt},
        // FirstGID is signed and the gid unsigned: compared as numbers, nothing wraps.
        {{-5, 10}, 0, 0},
        {{1, 2147483647}, 0x80000000u, 1},
        {{1, 2147483647}, 2147483646u, 0},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        TTiledMap map;
        LoadTilesets(map, dir, c.firstGids);
        // The gid is passed unmasked and compared in full: 0x80000000 finds the tileset that
        // starts at 2147483647, while masked to 0 it would lie below FirstGID 1 and have no owner.
        const TTileset* owner = map.GIDToTileset(c.gid);
        if (!c.owner) {
            EXPECT_EQ(owner, nullptr) << "gid " << c.gid;
            continue;
        }
        ASSERT_NE(owner, nullptr) << "gid " << c.gid;
        EXPECT_EQ(owner->Name, "t" + std::to_string(*c.owner)) << "gid " << c.gid;
    }
}

// The renderer looks a tileset up again only when a gid leaves the run of the last one: every
// run must give exactly GIDToTileset's owner, and no wider run may share that owner.
TEST(Addressing, GidRangesAgreeWithTheWalk)
{
    // The numbers behind each inner list live as long as this array, because the lists are
    // initialised within its declaration. A list copied out to outlive the array would dangle.
    const std::initializer_list<int64_t> orders[] = {
        {},          {1},          {5},           {1, 65},           {1, 100, 50},      {50, 1},
        {30, 20, 10}, {10, 10, 20}, {1, 40, 20, 60, 5}, {0, 1, 3},     {-5, 10},          {1, 2147483647},
        {-2147483647 - 1, 7},     {3, 90, 2, 90, 45},
    };
    const std::vector<uint32_t> extremes = {GIDMask, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (const auto& firstGids : orders) {
        ScratchDir dir;
        TTiledMap map;
        LoadTilesets(map, dir, firstGids);
        std::vector<uint32_t> gids = extremes;
        for (uint32_t gid = 0; gid <= 130; ++gid)
            gids.push_back(gid);
        // Owners change only at a FirstGID, so the gid before, at and after each one is tried. The
        // 64-bit type keeps first - 1 from overflowing, and the test drops neighbours that are no
        // 32-bit gid, such as those of -5.
        for (int64_t first : firstGids)
            for (int64_t near = first - 1; near <= first + 1; ++near)
                if (near >= 0 && near <= 0xFFFFFFFFll)
                    gids.push_back(static_cast<uint32_t>(near));
        for (uint32_t gid : gids) {
            SCOPED_TRACE(testing::Message() << "gid " << gid << ", " << firstGids.size() << " tilesets from "
                                            << (firstGids.size() ? *firstGids.begin() : 0));
            const TGIDRange range = map.GIDToTilesetRange(gid);
            const TTileset* owner = map.GIDToTileset(gid);
            EXPECT_EQ(range.Tileset, owner);
            ASSERT_TRUE(range.Contains(gid)) << "[" << range.Low << ", " << range.High << ")";
            EXPECT_EQ(map.GIDToTileset(static_cast<uint32_t>(range.High - 1)), owner);
            // Capped at 200 gids because a run can span billions: with {1, 65}, the run of gid 70
            // starts at 65 and has no tileset above to end it.
            for (int64_t inside = range.Low; inside < std::min(range.High, range.Low + 200); ++inside)
                ASSERT_EQ(map.GIDToTileset(static_cast<uint32_t>(inside)), owner) << "gid " << inside;
            // As the gid grows the walk stops later or at the same entry, so the gids of one owner
            // form a single run and one gid beyond each end is enough to prove it cannot be wider.
            // The guards skip ends with no gid beyond them, where the cast would wrap around.
            if (range.Low > 0) {
                EXPECT_NE(map.GIDToTileset(static_cast<uint32_t>(range.Low - 1)), owner);
            }
            if (range.High <= 0xFFFFFFFFll) {
                EXPECT_NE(map.GIDToTileset(static_cast<uint32_t>(range.High)), owner);
            }
        }
    }
}

TEST(Addressing, TheLookupLeavesTheMapAsItWas)
{
    ScratchDir dir;
    TTiledMap map;
    LoadTilesets(map, dir, {1, 65});
    // A real copy: the name and tile list changed below are its own, while the pointer returned
    // for gid 70 still leads to the map's entry 1.
    TTileset copy = *map.GIDToTileset(70);
    copy.Name = "changed";
    copy.Tiles.emplace_back();
    EXPECT_EQ(map.Tilesets()[1].Name, "t1");
    EXPECT_TRUE(map.Tilesets()[1].Tiles.empty());
    EXPECT_EQ(map.GIDToTileset(70), &map.Tilesets()[1]);
}

// Column and row are the remainder and quotient of index by columns, each scaled by tile size plus
// spacing and shifted by the margin. Index 15 with 8 columns is column 7, row 1: left 1 + 7 * 33 =
// 232, top 1 + 33 = 34. Index -1 has remainder -1 and quotient 0, hence left 1 - 33 = -32 and top
// 1.
TEST(Addressing, ChunkRenderRect)
{
    const struct {
        int32_t tileWidth, tileHeight, spacing, margin, columns;
        int32_t localIndex;
        TIntRect expected;
    } cases[] = {
        {32, 32, 1, 1, 8, 0, {1, 1, 32, 32}},
        {32, 32, 1, 1, 8, 9, {34, 34, 32, 32}},
        {32, 32, 1, 1, 8, 15, {232, 34, 32, 32}},
        {32, 32, 1, 1, 8, 47, {232, 166, 32, 32}},
        {16, 8, 0, 0, 4, 5, {16, 8, 16, 8}},
        {16, 8, 0, 0, 4, 3, {48, 0, 16, 8}},
        {16, 16, 2, 0, 3, 4, {18, 18, 16, 16}},
        {16, 16, 0, 5, 3, 0, {5, 5, 16, 16}},
        // Past the image's last row: a rectangle below it.
        {16, 16, 0, 0, 2, 1000, {0, 8000, 16, 16}},
        // Truncating division for a negative index.
        {32, 32, 1, 1, 8, -1, {-32, 1, 32, 32}},
        {-16, 16, 0, 0, 4, 5, {-16, 16, -16, 16}},
        // No columns: no rectangle, and no division.
        {32, 32, 0, 0, 0, 5, {0, 0, 0, 0}},
        {32, 32, 1, 1, -3, 5, {0, 0, 0, 0}},
        {32, 32, 1, 1, INT_MIN, INT_MIN, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TTileset tileset;
        tileset.TileWidth = c.tileWidth;
        tileset.TileHeight = c.tileHeight;
        tileset.Spacing = c.spacing;
        tileset.Margin = c.margin;
        tileset.Columns = c.columns;
        // Neither FirstGID nor TileOffset may enter the result: the index is already local and the
        // rectangle lies in the image. Values other than zero make any use of them show.
        tileset.FirstGID = 100;
        tileset.TileOffset = TVector2Integer{{7, 7}};
        const TIntRect r = tileset.ChunkRenderRect(c.localIndex);
        EXPECT_EQ(r, c.expected) << "index " << c.localIndex << " columns " << c.columns << ": got " << r.Left << ","
                                 << r.Top << " " << r.Width << "x" << r.Height;
    }
}

} // namespace
} // namespace tiled
