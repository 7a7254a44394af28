#pragma once
// The JSON twin of a TMX map or TSX tileset: the same document as the Tiled editor writes it when
// saved as JSON (.tmj, .tsj). Members in alphabetical order at every level; the members the
// editor always writes even at their defaults (a layer's "opacity", "visible", "x", "y"; an
// object's "name", "rotation", ...); cells as numbers for CSV and `tile` element data and as
// one Base64 string otherwise; properties as a list with every value of its own JSON type and
// every type named ("string" included, which TMX leaves out); a class property's members as an
// object; `image` elements as "image", "imagewidth", "imageheight" and "transparentcolor" members
// of their owner; an object placed from a template with only the members it changes.

#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

// Renames the tileset and template files a map names, as a map saved as JSON may name their JSON
// twins.
using SourceRename = std::function<std::string(const std::string& source)>;

std::string TmxToJson(std::string_view tmx, const SourceRename& rename = {});
std::string TsxToJson(std::string_view tsx);
// A template (.tx) as a JSON template (.tj): its object, and the reference to its tileset.
std::string TemplateToJson(std::string_view tx);

} // namespace testsupport
