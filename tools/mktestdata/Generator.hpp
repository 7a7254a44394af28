#pragma once
// The test data, file by file. Every writer takes the output folder and writes the same bytes
// on every run.

#include "testsupport/JsonTwin.hpp"
#include "testsupport/XmlWriter.hpp"

#include <filesystem>
#include <string_view>

namespace mktestdata {

// The maps are written with the XML writer the tests use, and again as the editor saves them in
// JSON.
using testsupport::Attrs;
using testsupport::Encoding;
using testsupport::Flipped;
using testsupport::Grid;
using testsupport::Mirrored;
using testsupport::Prop;
using testsupport::TmxToJson;
using testsupport::TsxToJson;
using testsupport::XmlWriter;

void WriteFile(const std::filesystem::path& path, std::string_view bytes);

void WriteDesert(const std::filesystem::path& root);
void WriteTown(const std::filesystem::path& root);
void WriteDungeon(const std::filesystem::path& root);
void WriteIslands(const std::filesystem::path& root);
void WriteFrontier(const std::filesystem::path& root);
// The maps under viewer/, for looking at the viewer.
void WriteViewerMaps(const std::filesystem::path& root);
// render/: the maps the renderer's pixel tests compare with the Tiled editor's pictures.
void WriteRenderMaps(const std::filesystem::path& root);
// objects/: the maps of image layers, tile objects and animated tiles the pixel tests compare with
// the Tiled editor's pictures.
void WriteObjectMaps(const std::filesystem::path& root);
// The tilesets shared by several maps, each a TSX file with its image beside it.
void WriteSharedTilesets(const std::filesystem::path& root);
// format/: groups, templates, objects, hexagonal and staggered maps, newer tileset fields.
void WriteFormat(const std::filesystem::path& root);

} // namespace mktestdata
