// The external tilesets in realistic/tilesets/: terrain.tsx (margin and spacing, terrain
// corners, an animated water tile, tiles with collision shapes) and items.tsx (loot with
// properties). Their images lie beside them and are named relative to the TSX file.

#include "tools/mktestdata/Generator.hpp"
#include "tools/mktestdata/Tilesets.hpp"

namespace mktestdata {
namespace {

void WriteTerrainTiles(XmlWriter& w)
{
    // The four terrain entries are the top-left, top-right, bottom-left and bottom-right corners,
    // each an index into the terraintypes list: 0 is grass, 1 is water. ShoreN with 0,0,1,1 thus
    // has grass above and water below, and must agree with the drawn tile.
    w.Leaf("tile", {{"id", terrain::Grass}, {"terrain", "0,0,0,0"}, {"probability", "0.7"}});
    w.Open("tile", {{"id", terrain::GrassFlowers}, {"terrain", "0,0,0,0"}, {"probability", "0.2"}});
    w.Properties({{"flowers", "int", "4"}});
    w.Close();
    // The editor leaves a corner without terrain empty.
    w.Open("tile", {{"id", terrain::Mud}, {"terrain", "0,0,,0"}});
    w.Properties({{"speed", "float", "0.5"}});
    w.Close();
    w.Open("tile", {{"id", terrain::WaterA}, {"terrain", "1,1,1,1"}});
    w.Properties({{"liquid", "bool", "true"}});
    w.Open("animation");
    // The frames run forth and back, so B appears twice and the loop has no jump from C to A. One
    // cycle takes 4 x 300 = 1200 milliseconds.
    for (const int frame : {terrain::WaterA, terrain::WaterB, terrain::WaterC, terrain::WaterB})
        w.Leaf("frame", {{"tileid", frame}, {"duration", 300}});
    w.Close();
    w.Close();
    w.Leaf("tile", {{"id", terrain::ShoreN}, {"terrain", "0,0,1,1"}});
    w.Leaf("tile", {{"id", terrain::ShoreS}, {"terrain", "1,1,0,0"}});
    w.Leaf("tile", {{"id", terrain::ShoreW}, {"terrain", "0,1,0,1"}});
    w.Leaf("tile", {{"id", terrain::ShoreE}, {"terrain", "1,0,1,0"}});
    w.Open("tile", {{"id", terrain::Rock}});
    w.Properties({{"solid", "bool", "true"}});
    w.Open("objectgroup", {{"draworder", "index"}});
    // Collision shapes use pixels local to the tile. This ellipse spans 2 to 14 across and 4 to 14
    // down, exactly the body of the drawn rock.
    w.Open("object", {{"id", 1}, {"x", 2}, {"y", 4}, {"width", 12}, {"height", 10}});
    w.Leaf("ellipse");
    w.Close();
    w.Close();
    w.Close();
    w.Open("tile", {{"id", terrain::FenceH}});
    w.Open("objectgroup", {{"draworder", "index"}});
    // One box from y 5 to 12 covers both rails of the drawn fence and the gap between them.
    w.Leaf("object", {{"id", 1}, {"name", "rail"}, {"x", 0}, {"y", 5}, {"width", 16}, {"height", 7}});
    w.Close();
    w.Close();
    w.Open("tile", {{"id", terrain::FenceV}});
    w.Open("objectgroup", {{"draworder", "index"}});
    w.Open("object", {{"id", 1}, {"x", 5}, {"y", 0}});
    // Points are relative to the object at x 5, so the shape covers x 5 to 12 over the full
    // height, the two upright rails together.
    w.Leaf("polygon", {{"points", "0,0 7,0 7,16 0,16"}});
    w.Close();
    w.Close();
    w.Close();
}

void WriteTerrain(const std::filesystem::path& folder)
{
    // Margin and spacing are repeated as attributes below; if the two disagree, a reader cuts the
    // image at the wrong places.
    TileSheet sheet(16, 16, terrain::Columns, terrain::Rows, 2, 2);
    DrawTerrainTiles(sheet);
    sheet.Save((folder / "terrain.png").string());

    XmlWriter w;
    w.Open("tileset", {{"version", "1.4"}, {"tiledversion", "1.4.3"}, {"name", "Terrain"}, {"tilewidth", 16},
                       {"tileheight", 16}, {"spacing", 2}, {"margin", 2}, {"tilecount", sheet.TileCount()},
                       {"columns", terrain::Columns}});
    w.Properties({{"biome", "", "temperate"}, {"seasons", "int", "4"}});
    w.Leaf("image", {{"source", "terrain.png"}, {"width", sheet.ImageWidth()}, {"height", sheet.ImageHeight()}});
    // The position in this list is the index used by the terrain corners, so reordering it changes
    // the meaning of every tile's corners.
    w.Open("terraintypes");
    w.Leaf("terrain", {{"name", "Grass"}, {"tile", terrain::Grass}});
    w.Leaf("terrain", {{"name", "Water"}, {"tile", terrain::WaterA}});
    w.Close();
    WriteTerrainTiles(w);
    w.Close();
    WriteFile(folder / "terrain.tsx", w.Text());
    // The JSON form is converted from the same text, so it needs no upkeep of its own.
    WriteFile(folder / "terrain.tsj", TsxToJson(w.Text()));
}

void WriteItems(const std::filesystem::path& folder)
{
    // This sheet has no margin or spacing, which is why the element below leaves those attributes
    // out; they default to 0.
    TileSheet sheet(16, 16, items::Columns, items::Rows, 0, 0);
    DrawItemTiles(sheet);
    sheet.Save((folder / "items.png").string());

    XmlWriter w;
    w.Open("tileset", {{"version", "1.10"}, {"tiledversion", "1.10.2"}, {"name", "Items"}, {"tilewidth", 16},
                       {"tileheight", 16}, {"tilecount", sheet.TileCount()}, {"columns", items::Columns}});
    w.Leaf("image", {{"source", "items.png"}, {"width", sheet.ImageWidth()}, {"height", sheet.ImageHeight()}});
    // Only tiles with properties need an element. The others are implied by the tile count.
    w.Open("tile", {{"id", items::Key}, {"class", "Item"}});
    w.Properties({{"opens", "", "crypt door"}, {"value", "int", "10"}});
    w.Close();
    w.Open("tile", {{"id", items::Coins}, {"class", "Item"}});
    w.Properties({{"stackable", "bool", "true"}, {"value", "int", "25"}});
    w.Close();
    w.Open("tile", {{"id", items::Gem}, {"class", "Item"}});
    w.Properties({{"glow", "color", "#ff40e080"}, {"value", "int", "100"}});
    w.Close();
    w.Close();
    WriteFile(folder / "items.tsx", w.Text());
}

} // namespace

void WriteSharedTilesets(const std::filesystem::path& root)
{
    // The folder has to match the relative path tilesets/terrain.tsx that the islands map uses
    // from realistic/.
    const std::filesystem::path folder = root / "realistic" / "tilesets";
    WriteTerrain(folder);
    WriteItems(folder);
}

} // namespace mktestdata
