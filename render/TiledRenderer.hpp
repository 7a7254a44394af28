#pragma once
// The renderer that draws a map as the Tiled editor 1.8 draws it (its tmxrasterizer is the
// reference): its image layers (ImageLayers.hpp), tile objects (TileObjects.hpp) and animated tiles
// at a time asked, and its tile layers in every orientation with its stagger and hexagon geometry, the
// render order of orthogonal maps, infinite maps' chunks, layer and group visibility, opacity,
// offsets and tint, tiles anchored at their cell's bottom-left corner at their own size, the
// tileset's tile offset, diagonal flips, image collections, and the tile render size and fill mode
// of newer editors. It draws over the same canvas and walk as the map control (CellWalk.hpp), with
// its own choices, and walks only the cells that can be seen.
//
// The picture is the one the editor exports: the map's bounding rectangle for its orientation
// (for an infinite map, that of its tile layers' chunks) with margins for the layer offsets, every
// layer's counted whether shown or not (the largest offset left, up, right and down, rounded up).

#include "gfx/View.hpp"
#include "render/GridGeometry.hpp"
#include "render/LayerVisibility.hpp"
#include "render/MissingTileMarker.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class TAtlasImage;
class TCustomCanvas;
class TCustomDevice;
} // namespace gfx

namespace tiled {

// The picture of the whole map: its size, and where map pixel (0, 0) lies in it.
struct TPictureFrame {
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t OriginX = 0;
    int64_t OriginY = 0;
};

// The picture of the map as the editor exports it (see above).
TPictureFrame PictureFrameOf(const TTiledMap& map);

// What a drawing shows besides the layers.
struct TDrawChoices {
    // The time animated tiles are shown at, in milliseconds: frame 0 at time 0, as the editor's
    // --advance-animations counts it (see Animation.hpp); an earlier time counts as 0.
    int64_t Time = 0;
    // Whether the object groups' shapes are outlined too (see ObjectShapes.hpp).
    bool Shapes = false;
};

class TImageLayers;
class TObjectGroups;

class TTiledRenderer {
public:
    // The device must outlive the renderer; its textures are made on it.
    explicit TTiledRenderer(gfx::TCustomDevice& device);
    ~TTiledRenderer();
    TTiledRenderer(const TTiledRenderer&) = delete;
    TTiledRenderer& operator=(const TTiledRenderer&) = delete;

    // Loads the map, then its tileset images, looked up under `assetRoot` (with a trailing
    // separator, or none for the current folder) and beside the file that holds each tileset.
    // Map errors pass through; the renderer then draws nothing.
    void LoadFromFile(const std::string& fileName, TMapFormat format, const std::string& assetRoot);
    // The same for a map read already (by LoadMap), which the renderer takes.
    void Load(std::unique_ptr<TTiledMap> map, const std::string& assetRoot);

    const TTiledMap& Map() const { return *FMap; }
    TPictureFrame Frame() const { return FFrame; }

    // Draws the layers drawn by `visibility` (see LayerVisibility.hpp) through `view` onto the
    // canvas, whose target is `targetWidth` x `targetHeight` pixels from the view's origin's
    // reference: only the cells, objects and repeats of images that can reach that area are
    // walked. The canvas must be in a scene; its view is `view` afterwards, cut to the picture's
    // frame (see View.hpp). True when something drawn is animated: the picture changes with the
    // time. A drawing in which nothing animated can be seen does no work for animations.
    bool Render(gfx::TCustomCanvas& canvas, const gfx::TView& view, int32_t targetWidth, int32_t targetHeight,
                const TLayerVisibility& visibility = {}, const TDrawChoices& choices = {}) const;
    // Whether any tile of the map's tilesets is animated: where none is, no drawing ever animates.
    bool HasAnimations() const { return FAnimated; }

    // The cell of tile layer `layer` (an index of the map's Layers()) under picture pixel (x, y),
    // the layer's offsets (its own and its groups') taken into account; none for a layer that is
    // no tile layer. The cell may lie outside the layer's cells.
    std::optional<TCellPosition> CellUnder(std::size_t layer, int64_t x, int64_t y) const;
    // The picture pixel where the tile of cell (column, row) of tile layer `layer` has its
    // bottom-left corner, before the tileset's tile offset.
    std::optional<TPixelPoint> AnchorOf(std::size_t layer, int64_t column, int64_t row) const;

    // The tileset images that could not be read, as the tilesets name them, since the last load:
    // their tiles are drawn as the editor draws missing tiles (MissingTileMarker.hpp).
    struct TUnreadableImage {
        std::string Tileset;
        std::string Source;
    };
    const std::vector<TUnreadableImage>& UnreadableImages() const { return FUnreadable; }

    struct TPlacedTile;
    struct TVariant;
    // Per tileset: the decoded sheet (kept to make tinted variants), and whether it carries the
    // diagonal copy.
    struct TSheets;
    struct TCellGrid;
    struct TLayerPlan;
    struct TMarkerDraw;

private:
    void LoadSheets(const std::string& assetRoot);
    void PlanLayers();
    const TVariant& VariantFor(uint32_t tint) const;

    gfx::TCustomDevice& FDevice;
    std::unique_ptr<TTiledMap> FMap;
    std::unique_ptr<TGridGeometry> FGeometry;
    TPictureFrame FFrame;
    std::unique_ptr<TSheets> FSheets;
    // One variant per tint the layers use (0xFFFFFFFF: untinted): images and tables per tileset.
    std::map<uint32_t, std::unique_ptr<TVariant>> FVariants;
    std::vector<TLayerPlan> FLayers;
    std::vector<TUnreadableImage> FUnreadable;
    // The mark for missing tiles, the size of the map's grid cell, and its texture.
    TMissingTileMarker FMarker;
    std::unique_ptr<gfx::TAtlasImage> FMarkerImage;
    std::unique_ptr<TImageLayers> FImageLayers;
    std::unique_ptr<TObjectGroups> FObjectGroups;
    bool FAnimated = false;
};

} // namespace tiled
