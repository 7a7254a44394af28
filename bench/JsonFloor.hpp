#pragma once
// The floor LoadFromJSON is measured against: read the file, parse it with simdjson, and decode
// every tile layer's "data" (an array of numbers, or a Base64 string, compressed or not) into a
// vector of uint32, as fast as it plainly can be. simdjson's On-Demand API, in one forward pass,
// with a parser kept from one load to the next: members are taken as they come, and a Base64
// string waits for its layer's end, where its compression and size are known. The Base64 and decompression steps are
// the TMX floor's.

#include "BenchFloor.hpp"

#include <simdjson.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jsonfloor {

namespace od = simdjson::ondemand;
using benchfloor::Layers;

[[noreturn]] inline void Fail(simdjson::error_code error)
{
    throw std::runtime_error(simdjson::error_message(error));
}

// The list grows as the elements come: counting them first (count_elements) costs more than the
// copies of a doubling list.
inline void ArrayCells(od::array array, std::vector<uint32_t>& cells)
{
    for (auto item : array) {
        uint64_t value = 0;
        if (auto error = item.get_uint64().get(value))
            Fail(error);
        if (value > 0xFFFFFFFFull)
            throw std::runtime_error("cell value out of range");
        cells.push_back(static_cast<uint32_t>(value));
    }
}

// A string as it lies in the file: Base64 needs no unescaping.
inline std::string_view RawString(od::value value)
{
    std::string_view token = value.raw_json_token();
    od::raw_json_string raw;
    if (auto error = value.get_raw_json_string().get(raw))
        Fail(error);
    token.remove_suffix(token.size() - token.find_last_of('"'));
    return token.substr(1);
}

class JsonFloor {
public:
    // Read, parse, and decode every tile layer's cells. Nothing before "layers" matters here, and
    // nothing after it is read.
    Layers LoadLayerCells(const std::string& path)
    {
        const benchfloor::FileText file = benchfloor::ReadFile(path, simdjson::SIMDJSON_PADDING);
        od::document document;
        if (auto error = parser_.iterate(file.data.get(), file.size, file.size + simdjson::SIMDJSON_PADDING).get(document))
            Fail(error);
        od::array array;
        if (auto error = document.find_field("layers").get_array().get(array))
            Fail(error);
        Layers layers;
        for (auto layer : array) {
            od::object object;
            if (auto error = layer.get_object().get(object))
                Fail(error);
            ReadLayer(object, layers);
        }
        return layers;
    }

private:
    void ReadLayer(od::object layer, Layers& layers)
    {
        std::vector<uint32_t> cells;
        std::string_view text, compression, type;
        uint64_t width = 0, height = 0;
        for (auto member : layer) {
            od::field field;
            if (auto error = std::move(member).get(field))
                Fail(error);
            std::string_view key;
            if (auto error = field.unescaped_key().get(key))
                Fail(error);
            od::value value = field.value();
            if (key == "data") {
                od::json_type kind;
                if (auto error = value.type().get(kind))
                    Fail(error);
                if (kind == od::json_type::array)
                    ArrayCells(value.get_array().value_unsafe(), cells);
                else
                    text = RawString(value);
            } else if (key == "compression" || key == "type") {
                if (auto error = value.get_string().get(key == "type" ? type : compression))
                    Fail(error);
            } else if (key == "width" || key == "height") {
                if (auto error = value.get_uint64().get(key == "width" ? width : height))
                    Fail(error);
            }
        }
        if (type != "tilelayer")
            return;
        if (!text.empty()) {
            if (compression.empty())
                benchfloor::DecodeBase64Cells(text, cells);
            else if (compression == "zstd")
                decompressors_.DecompressZstdCells(text, cells);
            else
                decompressors_.InflateCells(text, compression == "gzip", width * height, cells);
        }
        layers.push_back(std::move(cells));
    }

    od::parser parser_;
    benchfloor::Decompressors decompressors_;
};

} // namespace jsonfloor
