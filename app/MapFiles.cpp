/*
 * Gathers the paths that went into a loaded map into one list. FilesNamedBy walks the tilesets and
 * then the layers, and joins each name to the folder it is relative to. TFileList converts the
 * paths, drops the unusable ones and repeats, and is emptied into the result at the end. No path
 * is tested for existence here, so the list may name files that are not there.
 */
#include "app/MapFiles.hpp"

#include "render/TileSheet.hpp"
#include "tiled/Paths.hpp"

#include <algorithm>

namespace app {

namespace {

class TFileList {
public:
    void Add(const std::string& path)
    {
        // An empty name joined to a folder leaves the bare folder, which is no file to follow.
        if (path.empty() || path.back() == '/' || path.back() == '\\')
            return;
        std::string native = tiled::NativePath(path);
        // Compared after conversion, so that repeats are judged on the form that is returned.
        if (std::find(FFiles.begin(), FFiles.end(), native) == FFiles.end())
            FFiles.push_back(std::move(native));
    }
    // Every place the drawing looks for the image in.
    void AddImage(const std::string& source, const std::string& assetRoot, const std::string& besideFolder)
    {
        for (const std::string& place : tiled::PlacesOfImage(source, assetRoot, besideFolder))
            Add(place);
    }
    void AddTemplates(const std::vector<tiled::TTiledObject>& objects, const std::string& folder)
    {
        for (const tiled::TTiledObject& object : objects)
            if (!object.Template.empty())
                Add(folder + object.Template);
    }
    std::vector<std::string> Take() { return std::move(FFiles); }

private:
    std::vector<std::string> FFiles;
};

} // namespace

std::vector<std::string> FilesNamedBy(const tiled::TTiledMap& map, const std::string& mapFile,
                                      const std::string& assetRoot)
{
    TFileList files;
    files.Add(mapFile);
    const std::string& mapFolder = map.SourceRoot();
    for (const tiled::TTileset& tileset : map.Tilesets()) {
        files.Add(tileset.Source.empty() ? std::string() : mapFolder + tileset.Source);
        // Names inside a tileset are relative to its own file: "maps/" with Source "sets/a.tsx"
        // gives "maps/sets/". An embedded tileset has no Source and falls back to the map's
        // folder.
        const std::string tilesetFolder = mapFolder + tiled::ExtractFilePath(tileset.Source);
        files.AddImage(tileset.Image.Source, assetRoot, tilesetFolder);
        for (const tiled::TTile& tile : tileset.Tiles) {
            files.AddImage(tile.Image.Source, assetRoot, tilesetFolder);
            for (const tiled::TLayer& group : tile.ObjectGroup)
                files.AddTemplates(group.Objects, tilesetFolder);
        }
    }
    for (const tiled::TLayer& layer : map.Layers()) {
        // The tiles' object groups were taken above with the tileset's folder; here their
        // templates would be joined to the map's folder.
        if (layer.IsTileCollisionGroup)
            continue;
        files.AddImage(layer.Image.Source, assetRoot, mapFolder);
        files.AddTemplates(layer.Objects, mapFolder);
    }
    return files.Take();
}

} // namespace app
