#pragma once
// Small test maps written with the XML writer: a map document around its tilesets and layers, and
// a tile layer of given cells, on the map's grid or in chunks.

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

// A chunk of an infinite map's layer: its place and size in tiles, and the cells it holds.
struct ChunkCells {
    int X, Y, Width, Height;
    std::vector<uint32_t> Cells;
};

// A layer named "layer" with the attributes `extra` and its cells in chunks, in CSV.
inline std::string ChunkedLayerElement(const std::vector<ChunkCells>& chunks, const testsupport::Attrs& extra = {})
{
    testsupport::XmlWriter xml(testsupport::XmlWriter::Start::Fragment);
    testsupport::Attrs attributes{{"name", "layer"}};
    attributes.insert(attributes.end(), extra.begin(), extra.end());
    xml.Open("layer", attributes);
    xml.Open("data", {{"encoding", "csv"}});
    for (const ChunkCells& chunk : chunks) {
        std::string csv;
        for (uint32_t cell : chunk.Cells)
            csv += (csv.empty() ? "" : ",") + std::to_string(cell);
        xml.TextElement("chunk", {{"x", chunk.X}, {"y", chunk.Y}, {"width", chunk.Width}, {"height", chunk.Height}},
                        csv);
    }
    xml.Close();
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
