#pragma once
// The map renderer: owns one map document, loads it with its tileset images and draws its tile
// layers on a canvas once per frame.

#include "gfx/View.hpp"
#include "render/LayerVisibility.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class TAtlasImage;
class TCustomCanvas;
class TCustomDevice;
} // namespace gfx

namespace tiled {

struct TEdges;

class TTiledMapControl {
public:
    // The device and canvas are the caller's and must outlive the control.
    TTiledMapControl(gfx::TCustomDevice& device, gfx::TCustomCanvas& canvas);
    virtual ~TTiledMapControl();
    TTiledMapControl(const TTiledMapControl&) = delete;
    TTiledMapControl& operator=(const TTiledMapControl&) = delete;

    // Loads the map, then its tileset images; map errors pass through and no image is loaded.
    // A ".tmj" or ".json" file is read as JSON, any other as TMX.
    void LoadFromFile(const std::string& fileName);
    // The same in the format given, for callers that tell it otherwise (by the file's content).
    void LoadFromFile(const std::string& fileName, TMapFormat format);
    // Draws the visible tile layers of an active orthogonal map; nothing otherwise.
    void Render();

    // The map as the last load left it, read-only: what a viewer lists and follows beside the
    // picture. It stays the control's, valid until the next load.
    const TTiledMap& Map() const { return *FTiledMap; }
    // Where the map's pixels lie on the canvas's target and at which zoom (View.hpp): the map
    // pixel (0, 0) at the view's origin. The identity view, the initial one, draws as the control
    // always has.
    const gfx::TView& View() const { return FView; }
    void View(const gfx::TView& view) { FView = view; }
    // The size of the canvas's target in pixels. Where both are positive only the cells that can
    // show in it through the view are walked, so that a frame costs what is seen, not the map's
    // size; 0, the initial value, walks every cell.
    void TargetSize(int32_t width, int32_t height)
    {
        FTargetWidth = width;
        FTargetHeight = height;
    }
    // Which layers are drawn (LayerVisibility.hpp): empty, the initial value, leaves it to the file.
    const TLayerVisibility& LayerVisibility() const { return FVisibility; }
    void LayerVisibility(TLayerVisibility visibility) { FVisibility = std::move(visibility); }

    bool ObjectsVisible() const { return FObjectsVisible; }
    void ObjectsVisible(bool visible) { FObjectsVisible = visible; }
    const std::string& AssetRoot() const { return FAssetRoot; }
    // Stored with a trailing backslash: appended unless the value already ends in one.
    void AssetRoot(const std::string& root);

private:
    friend struct TControlAccess; // lets the tests reach the map and its images

    void LoadTilesetImages();
    void LoadTilesetImage(const TTileset& tileset, gfx::TAtlasImage& image) const;
    void RenderLayers();
    void RenderOrthogonal();
    void RenderIsometric();
    void RenderStaggered();
    void RenderObjects();

    gfx::TCustomDevice& FDevice;
    gfx::TCustomCanvas& FCanvas;
    std::unique_ptr<TTiledMap> FTiledMap;
    // One texture image per tileset, in the order of the map's tileset list.
    std::vector<std::unique_ptr<gfx::TAtlasImage>> FImages;
    // For each tileset, the edges of the tiles its image holds, made when the image is loaded.
    std::vector<std::vector<TEdges>> FTileEdges;
    bool FObjectsVisible = false;
    std::string FAssetRoot;
    gfx::TView FView;
    int32_t FTargetWidth = 0;
    int32_t FTargetHeight = 0;
    TLayerVisibility FVisibility;
};

} // namespace tiled
