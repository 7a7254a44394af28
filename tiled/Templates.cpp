// Objects placed from a template file (.tx, .tj): merged with the template's object once the whole
// map is read, since a JSON map lists its tilesets, which a tile template's gid needs, after its
// layers. Each template file is read once per load, and what a template names is not followed
// further: a template's object that names a template is taken as it is.

#include "tiled/Attributes.hpp"
#include "tiled/Errors.hpp"
#include "tiled/FormatRules.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Map.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

#include <algorithm>

namespace tiled {

namespace {

// Properties by name, the instance's winning: it keeps its own, in its order, and gains the
// template's others after them.
void MergeProperties(std::vector<TProperty>& own, const std::vector<TProperty>& theirs)
{
    const std::size_t ownCount = own.size();
    for (const TProperty& property : theirs) {
        const auto end = own.begin() + static_cast<std::ptrdiff_t>(ownCount);
        if (std::none_of(own.begin(), end, [&](const TProperty& p) { return p.Name == property.Name; }))
            own.push_back(property);
    }
}

} // namespace

void TTiledMap::NoteTemplateInstance(std::size_t layer, std::size_t object, uint16_t given)
{
    const std::string& name = FLayers[layer].Objects[object].Template;
    std::string fileName = FLoad.Folder + name;
    auto found = FLoad.TemplateNames.find(fileName);
    if (found == FLoad.TemplateNames.end()) {
        found = FLoad.TemplateNames.emplace(fileName, FLoad.Templates.size()).first;
        FLoad.Templates.emplace_back().FileName = std::move(fileName);
    }
    FLoad.Instances.push_back({layer, object, found->second, given});
}

void TTiledMap::NoteCollisionCopy(std::size_t tileset, std::size_t tile, std::size_t group, std::size_t layer)
{
    if (!FLoad.Instances.empty() && FLoad.Instances.back().Layer == layer)
        FLoad.CollisionCopies.push_back({tileset, tile, group, layer});
}

void TTiledMap::LayersRotated(std::size_t begin, std::size_t middle, std::size_t end)
{
    const auto moved = [&](std::size_t i) {
        if (i < begin || i >= end)
            return i;
        return i < middle ? i + (end - middle) : i - (middle - begin);
    };
    for (TLayer& layer : FLayers) {
        if (layer.Parent >= 0)
            layer.Parent = static_cast<int32_t>(moved(static_cast<std::size_t>(layer.Parent)));
    }
    for (TTemplateInstance& instance : FLoad.Instances)
        instance.Layer = moved(instance.Layer);
    for (TCollisionCopy& copy : FLoad.CollisionCopies)
        copy.Layer = moved(copy.Layer);
    // A tileset file's collision groups stay together, wherever they go.
    for (auto& [file, read] : FLoad.TilesetFiles) {
        if (read.FirstLayer < read.LayersEnd) {
            const std::size_t count = read.LayersEnd - read.FirstLayer;
            read.FirstLayer = moved(read.FirstLayer);
            read.LayersEnd = read.FirstLayer + count;
        }
    }
}

void TTiledMap::ReadRemoved(std::size_t firstLayer, std::size_t firstTileset)
{
    std::erase_if(FLoad.Instances, [&](const TTemplateInstance& i) { return i.Layer >= firstLayer; });
    std::erase_if(FLoad.CollisionCopies,
                  [&](const TCollisionCopy& c) { return c.Layer >= firstLayer || c.Tileset >= firstTileset; });
}

// Instances are walked by index and every reference taken again after a call that reads: a
// tileset that a template brings may add collision groups, and their objects templates of their
// own, to the lists walked here.
void TTiledMap::MergeTemplates()
{
    for (std::size_t i = 0; i < FLoad.Instances.size(); ++i) {
        const TTemplateInstance instance = FLoad.Instances[i];
        const auto lacks = [&](TObjectGiven value) { return (instance.Given & value) == 0; };
        // Read whatever the instance gives: an instance with a gid of its own still takes the rest.
        const bool tile = TemplateFile(instance.Template).Object.GId != 0 && lacks(ogGid);
        const int32_t gid = tile ? TemplateGIDInMap(instance.Template) : 0;
        const TTiledObject& base = FLoad.Templates[instance.Template].Object;
        TTiledObject& object = FLayers[instance.Layer].Objects[instance.Object];
        if (lacks(ogName))
            object.Name = base.Name;
        if (lacks(ogType))
            object.Type_ = base.Type_;
        // The editor keeps an instance's size only where it gives both.
        if (!(object.Width > 0.0f && object.Height > 0.0f)) {
            object.Width = base.Width;
            object.Height = base.Height;
        }
        if (lacks(ogRotation))
            object.Rotation = base.Rotation;
        if (lacks(ogVisible))
            object.Visible = base.Visible;
        if (lacks(ogShape) && lacks(ogText)) {
            object.Primitive = base.Primitive;
            object.Points = base.Points;
        }
        if (lacks(ogText))
            object.Text = base.Text;
        if (lacks(ogImage))
            object.Image = base.Image;
        MergeProperties(object.Properties, base.Properties);
        if (tile)
            object.GId = gid;
    }
    for (const TCollisionCopy& copy : FLoad.CollisionCopies)
        FTilesets[copy.Tileset].Tiles[copy.Tile].ObjectGroup[copy.Group] = FLayers[copy.Layer];
}

// The template's gid, moved from its own tilesets' numbering to the map's, flags kept.
int32_t TTiledMap::TemplateGIDInMap(std::size_t index)
{
    const TTemplateFile& file = FLoad.Templates[index];
    const uint32_t gid = static_cast<uint32_t>(file.Object.GId);
    const uint32_t id = gid & GIDMask;
    const TTemplateFile::TTilesetRef* owner = nullptr;
    for (const TTemplateFile::TTilesetRef& tileset : file.Tilesets) {
        if (tileset.FirstGID >= 0 && static_cast<uint32_t>(tileset.FirstGID) <= id &&
            (!owner || tileset.FirstGID > owner->FirstGID))
            owner = &tileset;
    }
    if (!owner)
        throw FormatError(file.FileName + ": the template's tile " + std::to_string(id) + " is in none of its tilesets");
    const uint32_t local = id - static_cast<uint32_t>(owner->FirstGID);
    const std::string tilesetFile = owner->FileName; // reading it may move the list of templates
    const uint32_t mapped = static_cast<uint32_t>(MapFirstGID(tilesetFile)) + local;
    return static_cast<int32_t>((mapped & GIDMask) | (gid & ~GIDMask));
}

const TTiledMap::TTemplateFile& TTiledMap::TemplateFile(std::size_t index)
{
    TTemplateFile& file = FLoad.Templates[index];
    if (file.Read)
        return file;
    const std::optional<TFileIdentity> identity = IdentityOf(file.FileName);
    if (identity) {
        if (const auto found = FLoad.TemplateFiles.find(*identity); found != FLoad.TemplateFiles.end()) {
            // Another spelling of a file already read.
            const TTemplateFile& read = FLoad.Templates[found->second];
            file.Object = read.Object;
            file.Tilesets = read.Tilesets;
            file.Read = true;
            return file;
        }
    }
    LoadTemplateFile(file); // raises, naming the file, where it cannot be read
    file.Read = true;
    if (identity)
        FLoad.TemplateFiles.emplace(*identity, index);
    return file;
}

void TTiledMap::LoadTemplateFile(TTemplateFile& file)
{
    static constexpr TNamedFileKind kind{"template", "Root element of TX file must be <template>", IsJsonTemplateName};
    LoadNamedFile(
        file.FileName, kind, [&](const XmlNode& root) { ReadTemplate(root, file); },
        [&](TJsonMapReader& reader) { reader.LoadTemplateFile(file); });
}

void TTiledMap::ReadTemplate(const XmlNode& element, TTemplateFile& file)
{
    for (const XmlNode child : element.Children()) {
        if (child.Name() == "tileset") {
            std::string source;
            ReadAttr(child, "source", source);
            if (source.empty())
                throw FormatError(file.FileName + ": a template's tileset must be a tileset file");
            TTemplateFile::TTilesetRef& tileset = file.Tilesets.emplace_back();
            ReadAttrInt(child, "firstgid", tileset.FirstGID, 1);
            tileset.FileName = FLoad.Folder + source;
        } else if (child.Name() == "object") {
            file.Object = TTiledObject();
            ReadObject(child, file.Object);
        }
    }
}

int32_t TTiledMap::MapFirstGID(const std::string& tilesetFile)
{
    if (const std::optional<TFileIdentity> identity = IdentityOf(tilesetFile)) {
        if (const auto read = FLoad.TilesetFiles.find(*identity); read != FLoad.TilesetFiles.end())
            return FTilesets[read->second.Tileset].FirstGID;
    }
    // The map lacks it: it joins the map after the tileset of the highest first gid.
    int32_t firstGid = 1;
    const TTileset* last = nullptr;
    for (const TTileset& tileset : FTilesets) {
        if (!last || tileset.FirstGID > last->FirstGID)
            last = &tileset;
    }
    if (last)
        firstGid = static_cast<int32_t>(static_cast<int64_t>(last->FirstGID) + TileCountOf(*last));
    LoadExternalTileset(tilesetFile);
    TTileset& added = FTilesets.back();
    added.FirstGID = firstGid;
    // Named as the map would name it: from the map's folder, which every name read starts with.
    added.Source = tilesetFile.substr(std::min(FSourceRoot.size(), tilesetFile.size()));
    return firstGid;
}

} // namespace tiled
