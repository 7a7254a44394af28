/*
 * Checks the plain data types behind a loaded map without reading a file: enumerator names and
 * ordinals, vector printing and bounds, initial values, appending objects, and copying. Records
 * are built directly and changed through their public members; only the vectors need a helper,
 * because their setter is private. The readers fill in these same records, so the initial values
 * checked here are what remains visible wherever nothing has been stored yet.
 */
#include "tiled/EnumNames.hpp"
#include "tiled/Map.hpp"

#include <climits>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tiled {

// The setter is private to the readers; the tests reach it through the seam Types.hpp declares.
struct TVectorAccess {
    // This struct has to stay outside the unnamed namespace below. Inside it, the name would mean
    // a different type from the one Types.hpp declares, and the private setter would be out of
    // reach.
    static void Set(TVector2Integer& v, uint8_t index, int32_t value) { v.SetData(index, value); }
    static void Set(TVector4Integer& v, uint8_t index, int32_t value) { v.SetData(index, value); }
};

namespace {

// Checked at compile time, so giving one of these enums a wider underlying type stops the build.
static_assert(sizeof(TEncodingType) == 1 && sizeof(TCompressionType) == 1 && sizeof(TObjectsDrawOrder) == 1 &&
              sizeof(TTileObjectPrimitive) == 1 && sizeof(TLayerType) == 1 && sizeof(TMapOrientation) == 1 &&
              sizeof(TMapRenderOrder) == 1);

// A name's place in the list is the ordinal it is expected to have, so reordering or renaming
// enumerators fails here. Only the listed names are checked: an enumerator added at the end needs
// its name added to the list too.
template <typename Enum> void ExpectNamesInOrder(std::initializer_list<std::string_view> names)
{
    int ordinal = 0;
    for (std::string_view name : names) {
        EXPECT_EQ(ToString(static_cast<Enum>(ordinal)), name) << "ordinal " << ordinal;
        ++ordinal;
    }
    EXPECT_EQ(static_cast<int>(Enum{}), 0) << "the initial value is ordinal 0";
}

TEST(Model, EnumeratorsHaveTheirOrdinalsAndNames)
{
    ExpectNamesInOrder<TEncodingType>({"etNone", "etBase64", "etCSV"});
    ExpectNamesInOrder<TCompressionType>({"ctNone", "ctGZip", "ctZLib", "ctZstd"});
    ExpectNamesInOrder<TObjectsDrawOrder>({"odoIndex", "odoTopDown"});
    ExpectNamesInOrder<TTileObjectPrimitive>({"topEllipse", "topPoligon", "topPolyLine"});
    ExpectNamesInOrder<TLayerType>({"ltLayer", "ltObjectGroup", "ltImageLayer"});
    ExpectNamesInOrder<TMapOrientation>({"moOrthogonal", "moIsometric", "moStaggered"});
    ExpectNamesInOrder<TMapRenderOrder>({"mroRightDown", "mroRightUp", "mroLeftDown", "mroLeftUp"});
}

TEST(Model, VectorToStringPrintsSignedDecimalsSeparatedBySingleSpaces)
{
    const struct {
        std::array<int32_t, 2> v;
        // INT_MIN has no positive counterpart in 32 bits, so printing it by negating first would
        // go wrong; the pair of limits covers both ends of the range.
        const char* text;
    } pairs[] = {{{3, -4}, "3 -4"}, {{0, 0}, "0 0"}, {{INT_MIN, INT_MAX}, "-2147483648 2147483647"}};
    for (const auto& c : pairs)
        EXPECT_EQ(TVector2Integer{c.v}.ToString(), c.text);

    const struct {
        std::array<int32_t, 4> v;
        const char* text;
    } quads[] = {{{0, 1, 2, 3}, "0 1 2 3"}, {{-1, -1, 10, INT_MIN}, "-1 -1 10 -2147483648"}};
    for (const auto& c : quads)
        EXPECT_EQ(TVector4Integer{c.v}.ToString(), c.text);

    EXPECT_EQ(TVector2Integer::Zero().ToString(), "0 0");
    EXPECT_EQ(TVector4Integer::Zero().ToString(), "0 0 0 0");
}

TEST(Model, SetDataStoresOneComponentAndRejectsIndicesTheVectorLacks)
{
    TVector2Integer v2;
    TVectorAccess::Set(v2, 0, 7);
    TVectorAccess::Set(v2, 1, -8);
    EXPECT_EQ(v2.ToString(), "7 -8");
    // 2 is the first index past the end and 255 the largest a uint8_t can carry. The index is
    // converted to int for the failure message because a uint8_t would be printed as a character.
    for (uint8_t bad : {uint8_t{2}, uint8_t{255}})
        EXPECT_THROW(TVectorAccess::Set(v2, bad, 1), std::out_of_range) << int{bad};
    // A rejected index must leave the components already stored untouched, so the text is compared
    // again after the throws.
    EXPECT_EQ(v2.ToString(), "7 -8");

    TVector4Integer v4;
    // Each slot gets a different number, so a value stored in the wrong component would change the
    // printed order.
    for (uint8_t i = 0; i < 4; ++i)
        TVectorAccess::Set(v4, i, 10 + i);
    EXPECT_EQ(v4.ToString(), "10 11 12 13");
    for (uint8_t bad : {uint8_t{4}, uint8_t{255}})
        EXPECT_THROW(TVectorAccess::Set(v4, bad, 1), std::out_of_range) << int{bad};
    EXPECT_EQ(v4.ToString(), "10 11 12 13");
}

TEST(Model, NewRecordsStartAtInitialValues)
{
    const TLayer layer;
    EXPECT_EQ(layer.LayerType, TLayerType::ltLayer);
    EXPECT_FALSE(layer.Visible);
    EXPECT_EQ(layer.Opacity, 0.0f);
    EXPECT_EQ(layer.DrawOrder, TObjectsDrawOrder::odoIndex);
    EXPECT_EQ(layer.Data.Encoding, TEncodingType::etNone);
    EXPECT_EQ(layer.Data.Compression, TCompressionType::ctNone);
    EXPECT_TRUE(layer.Data.Data.empty() && layer.Objects.empty() && layer.Properties.empty());
    EXPECT_TRUE(layer.Data.Chunks.empty());
    EXPECT_EQ(layer.Image.Trans, 0u);

    const TChunk chunk;
    EXPECT_EQ(chunk.X, 0);
    EXPECT_EQ(chunk.Y, 0);
    EXPECT_EQ(chunk.Width, 0);
    EXPECT_EQ(chunk.Height, 0);
    EXPECT_TRUE(chunk.Data.empty());

    const TTiledObject object;
    EXPECT_FALSE(object.Visible);
    // The ellipse is simply ordinal 0. A new object reports it before a shape has been set, so
    // this value alone does not show that an ellipse was read.
    EXPECT_EQ(object.Primitive, TTileObjectPrimitive::topEllipse);
    EXPECT_EQ(object.GId, 0);

    const TTileset tileset;
    EXPECT_EQ(tileset.FirstGID, 0);
    EXPECT_EQ(tileset.Columns, 0);
    EXPECT_EQ(tileset.TileOffset.ToString(), "0 0");
    EXPECT_TRUE(tileset.Tiles.empty() && tileset.TerrainTypes.empty());

    const TTile tile;
    EXPECT_EQ(tile.Terrain.ToString(), "0 0 0 0");
    EXPECT_EQ(tile.Probability, 0.0f);

    const TTiledMap map;
    EXPECT_FALSE(map.Active());
    EXPECT_EQ(map.Orientation(), TMapOrientation::moOrthogonal);
    EXPECT_EQ(map.RenderOrder(), TMapRenderOrder::mroRightDown);
    EXPECT_EQ(map.Width(), 0);
    // Fully transparent black until a load has run; loading a file without a colour replaces it
    // with 0xFFFFFFFF.
    EXPECT_EQ(map.BackgroundColor(), 0u);
    EXPECT_FALSE(map.Infinite());
    EXPECT_TRUE(map.Layers().empty() && map.Tilesets().empty() && map.Properties().empty());
}

TEST(Model, NewTiledObjectAppendsAnInitialObjectAndReturnsItsIndex)
{
    TLayer layer;
    EXPECT_EQ(layer.NewTiledObject(), 0);
    ASSERT_EQ(layer.Objects.size(), 1u);

    for (int i = 1; i < 3; ++i) {
        // The index returned is the size before the append. Unlike a reference to the object, it
        // stays usable when the list grows.
        const int32_t index = layer.NewTiledObject();
        layer.Objects[static_cast<std::size_t>(index)].Name = "o" + std::to_string(index);
        layer.Objects[static_cast<std::size_t>(index)].Visible = true;
    }
    // The objects before this one were given names and made visible, so a new object that copied
    // its predecessor would be caught by the checks below.
    EXPECT_EQ(layer.NewTiledObject(), 3);
    ASSERT_EQ(layer.Objects.size(), 4u);
    EXPECT_EQ(layer.Objects[1].Name, "o1");
    EXPECT_EQ(layer.Objects[2].Name, "o2");
    const TTiledObject& fresh = layer.Objects[3];
    EXPECT_TRUE(fresh.Name.empty() && fresh.Type_.empty() && fresh.Points.empty() && fresh.Properties.empty());
    EXPECT_FALSE(fresh.Visible);
    EXPECT_EQ(fresh.Primitive, TTileObjectPrimitive::topEllipse);
    EXPECT_TRUE(fresh.Image.Source.empty());
}

TEST(Model, CopiesAreIndependentInBothDirections)
{
    TLayer original;
    original.NewTiledObject();
    // The point is added before copying, so the copy starts with a nested list that has contents
    // and could be shared by mistake.
    original.Objects[0].Points.push_back({1.0f, 2.0f});

    TLayer copy = original;
    copy.NewTiledObject();
    copy.Objects[0].Points.push_back({3.0f, 4.0f});
    EXPECT_EQ(original.Objects.size(), 1u);
    EXPECT_EQ(original.Objects[0].Points.size(), 1u);

    // Now the other direction: the original changes and the copy must not follow.
    original.Objects[0].Name = "changed";
    original.Data.Data.push_back(5);
    original.Data.Chunks.emplace_back().Data.push_back(6);
    EXPECT_TRUE(copy.Objects[0].Name.empty());
    EXPECT_TRUE(copy.Data.Data.empty());
    EXPECT_TRUE(copy.Data.Chunks.empty());
    // The first copy was made before the original had a chunk, so a second one is needed to show
    // that numbers inside an existing chunk are copied as well. Adding 7 to the copy leaves the
    // original's chunk with just the 6.
    TLayer chunkCopy = original;
    chunkCopy.Data.Chunks[0].Data.push_back(7);
    EXPECT_EQ(original.Data.Chunks[0].Data.size(), 1u);

    TTileset tileset;
    tileset.Tiles.emplace_back().Animation.push_back({1, 100});
    TTileset tilesetCopy = tileset;
    tilesetCopy.Tiles[0].Animation.push_back({2, 200});
    // A tile holds whole layers in its ObjectGroup, so the copying has to reach from tileset to
    // tile to layer.
    tilesetCopy.Tiles[0].ObjectGroup.push_back(copy);
    EXPECT_EQ(tileset.Tiles[0].Animation.size(), 1u);
    EXPECT_TRUE(tileset.Tiles[0].ObjectGroup.empty());
}

} // namespace
} // namespace tiled
