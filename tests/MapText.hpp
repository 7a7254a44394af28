#pragma once
// Small test maps written with the XML writer: a map document around its tilesets and layers, and
// a tile layer of given cells.

#include "testsupport/XmlWriter.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace maptext {

// A layer named "layer" with the attributes `extra` and the cells in CSV.
inline std::string LayerElement(const std::vector<uint32_t>& cells, const testsupport::Attrs& extra = {})
{
    testsupport::XmlWriter xml(testsupport::XmlWriter::Start::Fragment);
    testsupport::Attrs attributes{{"name", "layer"}};
    attributes.insert(attributes.end(), extra.begin(), extra.end());
    xml.Open("layer", attributes);
    xml.Data(testsupport::Grid(static_cast<int>(cells.size()), 1, cells), testsupport::Encoding::Csv);
    xml.Close();
    return xml.Text();
}

inline std::string MapDocument(int width, int height, int tileWidth, int tileHeight, const std::string& body,
                               const std::string& orientation = "orthogonal")
{
    testsupport::XmlWriter xml;
    xml.Open("map", {{"version", "1.0"}, {"orientation", orientation}, {"width", width}, {"height", height},
                     {"tilewidth", tileWidth}, {"tileheight", tileHeight}});
    xml.Lines(body);
    xml.Close();
    return xml.Text();
}

} // namespace maptext
