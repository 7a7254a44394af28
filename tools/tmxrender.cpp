// tmxrender MAP OUT.png [options]: draws the whole map (TMX, or JSON by its name or its first
// character) as the Tiled editor draws it, or with --like-viewer as the viewer's map control does,
// onto a transparent picture with SDL's software renderer, and writes it as PNG. The canvas
// composites straight colours there, which is what a PNG holds. The options (RenderOptions.hpp)
// choose layers by name, the time animations are shown at, a whole-number scale drawn through the
// canvas's view, and whether shapes are outlined.

#include "gfx/Canvas.hpp"
#include "gfx/Device.hpp"
#include "gfx/Surface.hpp"
#include "render/Control.hpp"
#include "render/LayerSelection.hpp"
#include "render/TiledRenderer.hpp"
#include "tools/PngStream.hpp"
#include "tools/RenderOptions.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"
#include "tiled/Paths.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Arguments = tools::TRenderArguments;

using gfx::SurfacePtr;

// The map pixels the picture covers, the picture's top-left corner first.
struct PictureArea {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Width = 0;
    int64_t Height = 0;
};

// The cell bounds of the non-empty cells that the map control draws (visible tile layers, the
// grid's cells and each chunk's), as column and row ranges.
struct CellBounds {
    int64_t Left = INT64_MAX;
    int64_t Top = INT64_MAX;
    int64_t Right = INT64_MIN; // the last column, inclusive
    int64_t Bottom = INT64_MIN;

    bool Empty() const { return Left > Right; }
    // Takes in `cells`, `width` to a row and at most `height` rows, the first at column
    // `firstColumn`, row `firstRow`, as the map control walks them.
    void AddNonEmpty(const std::vector<int32_t>& cells, int64_t width, int64_t height, int64_t firstColumn,
                     int64_t firstRow)
    {
        const int64_t cellCount = std::min(static_cast<int64_t>(cells.size()), width * height);
        for (int64_t row = 0; row * width < cellCount; ++row) {
            const int64_t columns = std::min(width, cellCount - row * width);
            for (int64_t column = 0; column < columns; ++column) {
                if ((static_cast<uint32_t>(cells[static_cast<std::size_t>(row * width + column)]) & tiled::GIDMask) == 0)
                    continue;
                Left = std::min(Left, firstColumn + column);
                Right = std::max(Right, firstColumn + column);
                Top = std::min(Top, firstRow + row);
                Bottom = std::max(Bottom, firstRow + row);
            }
        }
    }
};

CellBounds DrawnCellBounds(const tiled::TTiledMap& map, const tiled::TLayerVisibility& visibility)
{
    CellBounds bounds;
    const int64_t width = std::max(map.Width(), 0);
    const int64_t height = std::max(map.Height(), 0);
    const std::vector<tiled::TLayer>& layers = map.Layers();
    const std::vector<bool> drawn = tiled::DrawnLayers(map, visibility);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const tiled::TLayer& layer = layers[i];
        if (layer.LayerType != tiled::TLayerType::ltLayer || !drawn[i])
            continue;
        bounds.AddNonEmpty(layer.Data.Data, width, height, 0, 0);
        for (const tiled::TChunk& chunk : layer.Data.Chunks)
            bounds.AddNonEmpty(chunk.Data, std::max(chunk.Width, 0), std::max(chunk.Height, 0), chunk.X, chunk.Y);
    }
    return bounds;
}

// The whole grid; for an infinite map, whose grid size means nothing, the bounds of what is
// drawn, as the Tiled editor crops such a map when it exports it as an image.
PictureArea AreaOf(const tiled::TTiledMap& map, const tiled::TLayerVisibility& visibility)
{
    const int64_t tileWidth = map.TileWidth();
    const int64_t tileHeight = map.TileHeight();
    if (!map.Infinite())
        return {0, 0, int64_t{map.Width()} * tileWidth, int64_t{map.Height()} * tileHeight};
    const CellBounds cells = DrawnCellBounds(map, visibility);
    if (cells.Empty())
        return {};
    return {cells.Left * tileWidth, cells.Top * tileHeight, (cells.Right - cells.Left + 1) * tileWidth,
            (cells.Bottom - cells.Top + 1) * tileHeight};
}

// The overrides of the layers' visibility the options ask for; a name no layer has is said on
// stderr, and the picture drawn all the same.
tiled::TLayerVisibility ChosenLayers(const tiled::TTiledMap& map, const Arguments& args)
{
    for (const std::string& name : tiled::UnknownLayerNames(map, args.Layers))
        std::fprintf(stderr, "tmxrender: no layer is named \"%s\"\n", name.c_str());
    return tiled::VisibilityFor(map, args.Layers);
}

void CheckPictureSize(int64_t width, int64_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0)
        throw tiled::Error("The map is " + size + " pixels: nothing to render");
    if (width > INT32_MAX || height > INT32_MAX)
        throw tiled::Error("The map is " + size + " pixels: too large to render");
}

// The map pixels the control draws, and which layers it draws.
struct MeasuredMap {
    PictureArea Area;
    tiled::TLayerVisibility Visibility;
};

// The control is made before its map is loaded, so the map is read once on its own for its size.
MeasuredMap MeasureMap(const Arguments& args)
{
    tiled::TTiledMap map;
    tiled::LoadMap(map, args.Map, args.Format);
    MeasuredMap measured{{}, ChosenLayers(map, args)};
    const PictureArea& area = measured.Area = AreaOf(map, measured.Visibility);
    CheckPictureSize(area.Width * args.Scale, area.Height * args.Scale);
    if (area.Left < INT32_MIN || area.Left > INT32_MAX || area.Top < INT32_MIN || area.Top > INT32_MAX)
        throw tiled::Error("The map is " + std::to_string(area.Width) + " x " + std::to_string(area.Height) +
                           " pixels: too large to render");
    return measured;
}

SurfacePtr MakeTransparentPicture(const PictureArea& area)
{
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(area.Width), static_cast<int>(area.Height),
                                                      32, SDL_PIXELFORMAT_ARGB8888));
    if (!picture)
        throw tiled::Error("Cannot make a picture of " + std::to_string(area.Width) + " x " +
                           std::to_string(area.Height) + " pixels: " + SDL_GetError());
    SDL_FillRect(picture.get(), nullptr, 0);
    return picture;
}

// Passes everything on to another canvas, moving the quads drawn by a fixed offset. SDL's own
// viewport cannot do this for cells left of or above the map's origin: it clips at its origin.
class ShiftedCanvas : public gfx::TCustomCanvas {
public:
    ShiftedCanvas(gfx::TCustomCanvas& canvas, float dx, float dy) : FCanvas(canvas), FDx(dx), FDy(dy) {}
    bool Initialize() override { return FCanvas.Initialize(); }
    bool BeginScene() override { return FCanvas.BeginScene(); }
    void EndScene() override { FCanvas.EndScene(); }
    void UseImagePx(const gfx::TAtlasImage* image, const gfx::TQuad& mapping, int textureIndex) override
    {
        FCanvas.UseImagePx(image, mapping, textureIndex);
    }
    void TexQuad(const gfx::TQuad& points, const gfx::TColorRect& colors, gfx::TBlendingEffect effect) override
    {
        const auto move = [this](gfx::TPoint2f p) { return gfx::TPoint2f{p.X + FDx, p.Y + FDy}; };
        FCanvas.TexQuad({move(points.TopLeft), move(points.TopRight), move(points.BottomRight), move(points.BottomLeft)},
                        colors, effect);
    }
    void SetView(const gfx::TView& view) override { FCanvas.SetView(view); }

private:
    gfx::TCustomCanvas& FCanvas;
    float FDx;
    float FDy;
};

void DrawMap(SDL_Surface* picture, const MeasuredMap& measured, const Arguments& args)
{
    const PictureArea& area = measured.Area;
    const auto device = gfx::CreateSurfaceDevice(picture);
    if (!device->Initialize())
        throw tiled::Error(std::string("Cannot render with SDL's software renderer: ") + SDL_GetError());
    const auto canvas = gfx::CreateCanvas(*device);
    if (!canvas->Initialize())
        throw tiled::Error("Cannot make the canvas");
    ShiftedCanvas shifted(*canvas, static_cast<float>(-area.Left), static_cast<float>(-area.Top));
    tiled::TTiledMapControl control(*device, shifted);
    const std::string folder = tiled::ExtractFilePath(args.Map);
    control.AssetRoot(args.AssetRoot.value_or(folder.empty() ? "." : folder));
    control.LoadFromFile(args.Map, args.Format);
    control.LayerVisibility(measured.Visibility);
    control.View({0, 0, args.Scale, 1});
    shifted.BeginScene();
    control.Render();
    shifted.EndScene();
    SDL_RenderFlush(device->Renderer());
}

// Written under another name first, so a failed write leaves no file under the asked name.
void SavePng(SDL_Surface* picture, const std::string& output)
{
    const std::string partial = output + ".partial";
    if (IMG_SavePNG(picture, partial.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw tiled::FileError("Cannot write " + output + ": " + IMG_GetError());
    }
    std::error_code error;
    std::filesystem::rename(partial, output, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw tiled::FileError("Cannot write " + output + ": " + error.message());
    }
}

// The folder images are looked up under, with the separator the map control's asset root ends in.
std::string AssetRootOf(const Arguments& args)
{
    const std::string folder = tiled::ExtractFilePath(args.Map);
    std::string root = args.AssetRoot.value_or(folder.empty() ? "." : folder);
    if (root.empty() || (root.back() != '\\' && root.back() != '/'))
        root += '\\';
    return root;
}

// Rows drawn at a time: a band of about 16 MiB, so that the picture is never whole in memory.
constexpr int64_t BandBytes = int64_t{16} << 20;

// The picture the Tiled editor exports, drawn by the renderer that draws as it does, band by band
// of rows, each written to the file once drawn. Written under another name first, so a failed write
// leaves no file under the asked name.
void RenderLikeTiled(const Arguments& args)
{
    auto map = std::make_unique<tiled::TTiledMap>();
    tiled::LoadMap(*map, args.Map, args.Format);
    const tiled::TLayerVisibility visibility = ChosenLayers(*map, args);
    const tiled::TPictureFrame frame = tiled::PictureFrameOf(*map);
    const int64_t width = frame.Width * args.Scale, height = frame.Height * args.Scale;
    CheckPictureSize(width, height);
    const int64_t bandRows = std::clamp<int64_t>(BandBytes / (width * 4), 1, height);
    const SurfacePtr band = MakeTransparentPicture({0, 0, width, bandRows});
    const auto device = gfx::CreateSurfaceDevice(band.get());
    if (!device->Initialize())
        throw tiled::Error(std::string("Cannot render with SDL's software renderer: ") + SDL_GetError());
    const auto canvas = gfx::CreateCanvas(*device);
    if (!canvas->Initialize())
        throw tiled::Error("Cannot make the canvas");
    tiled::TTiledRenderer renderer(*device);
    renderer.Load(std::move(map), AssetRootOf(args));
    for (const tiled::TTiledRenderer::TUnreadableImage& image : renderer.UnreadableImages())
        std::fprintf(stderr, "Warning: cannot read the image \"%s\" of tileset \"%s\"; its tiles are drawn as missing\n",
                     image.Source.c_str(), image.Tileset.c_str());
    const std::string partial = args.Output + ".partial";
    try {
        tools::TPngStream png(partial, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        const auto* pixels = static_cast<const uint32_t*>(band->pixels);
        const int pitch = band->pitch / 4;
        for (int64_t top = 0; top < height; top += bandRows) {
            const auto rows = static_cast<int32_t>(std::min(bandRows, height - top));
            if (top > 0)
                SDL_FillRect(band.get(), nullptr, 0);
            canvas->BeginScene();
            renderer.Render(*canvas, {0, static_cast<int32_t>(-top), args.Scale, 1}, static_cast<int32_t>(width), rows,
                            visibility, {args.Time, args.Shapes});
            canvas->EndScene();
            SDL_RenderFlush(device->Renderer());
            png.WriteRows(pixels, rows, pitch);
        }
        png.Finish();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
    std::error_code error;
    std::filesystem::rename(partial, args.Output, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw tiled::FileError("Cannot write " + args.Output + ": " + error.message());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const tools::TRenderRequest request = tools::ParseRenderArguments(argc, argv);
    if (request.Help) {
        std::fputs(tools::RenderHelp().c_str(), stdout);
        return 0;
    }
    if (!request.Arguments) {
        std::fprintf(stderr, "tmxrender: %s\n%s\n", request.Error.c_str(), tools::RenderUsage().c_str());
        return 1;
    }
    const Arguments& args = *request.Arguments;
    try {
        if (!args.LikeViewer) {
            RenderLikeTiled(args);
            return 0;
        }
        const MeasuredMap measured = MeasureMap(args);
        const SurfacePtr picture =
            MakeTransparentPicture({0, 0, measured.Area.Width * args.Scale, measured.Area.Height * args.Scale});
        DrawMap(picture.get(), measured, args);
        SavePng(picture.get(), args.Output);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
