// The files a map names, tilesets and templates, in either format, read by one loader.

#include "tiled/Errors.hpp"
#include "tiled/JsonReader.hpp"
#include "tiled/Map.hpp"
#include "tiled/Paths.hpp"
#include "tiled/Xml.hpp"

#include <utility>

namespace tiled {

void TTiledMap::LoadNamedFile(const std::string& fileName, const TNamedFileKind& kind,
                              const std::function<void(const XmlNode&)>& readXml,
                              const std::function<void(TJsonMapReader&)>& readJson)
{
    // The names the file writes (its collision objects' templates, a template's tileset) are
    // relative to the file itself while it is read.
    struct FolderOf {
        std::string& folder;
        std::string outer;
        ~FolderOf() { folder = std::move(outer); }
    } folder{FLoad.Folder, std::exchange(FLoad.Folder, ExtractFilePath(fileName))};
    ReadNamingMemoryFailure(fileName, [&] {
        if (kind.IsJsonName(fileName)) {
            TJsonMapReader reader(*this);
            readJson(reader);
            return;
        }
        XmlDocument document;
        document.LoadFromFile(NativePath(fileName));
        const XmlNode root = document.Root();
        if (!root || root.Name() != kind.XmlRoot)
            throw FormatError(kind.RootError);
        readXml(root);
    });
}

} // namespace tiled
