#pragma once
// A document read back whole, to compare its reading with its cell text taken out before the
// parser sees it (tiled/JsonCells.hpp, tiled/XmlCells.hpp) against its reading with all the text
// in place, by the tests and the decoders' fuzz target alike. Header only: its users link the map
// reader, and pugixml for the XML reference.

#include "tiled/Errors.hpp"
#include "tiled/Json.hpp"
#include "tiled/Xml.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A JSON document as the map reader reads its cells (AppendUInt32Patterns, and GetString, for
// each "data" of a layer or chunk, a list holding one cell before and a limit of six) and
// everything else as compact JSON, into one text that ends with the error, if any.
class JsonCellReading {
public:
    static std::string Of(std::string_view text, tiled::JsonCellText cells)
    {
        tiled::JsonDocument document;
        try {
            document.LoadFromString(text, "t.json", cells);
        } catch (const tiled::Error& e) {
            return std::string("load | ") + e.what();
        }
        JsonCellReading reading;
        try {
            tiled::JsonValue root = document.Root();
            if (root.IsObject())
                reading.Object(root, true);
            else if (root.IsArray())
                reading.FOut += root.ToJsonText();
            else // a lone scalar root tells only its kind
                reading.FOut += tiled::DescribeKind(root.Kind());
            document.Finish();
        } catch (const tiled::Error& e) {
            reading.FOut += " | " + std::string(e.what());
        }
        return reading.FOut;
    }

private:
    // `root`: whether this is the document's root, whose "data" is no layer's.
    void Object(tiled::JsonValue& object, bool root)
    {
        FOut += '{';
        for (tiled::JsonMember member : object.Fields()) {
            FOut += std::string(member.Key) + ':';
            if ((member.Key == "layers" || (!root && member.Key == "chunks")) && member.Value.IsArray()) {
                FOut += '[';
                for (tiled::JsonValue item : member.Value.Items()) {
                    if (item.IsObject())
                        Object(item, false);
                    else
                        FOut += item.ToJsonText();
                    FOut += ',';
                }
                FOut += ']';
            } else if (!root && member.Key == "data" && member.Value.IsArray()) {
                std::vector<int32_t> cells{42};
                const bool fits = member.Value.AppendUInt32Patterns(cells, 6);
                for (const int32_t cell : cells)
                    FOut += std::to_string(cell) + ' ';
                FOut += fits ? "" : "(limit)";
            } else if (!root && member.Key == "data" && member.Value.IsString()) {
                FOut += '<' + std::string(member.Value.GetString()) + '>';
            } else {
                FOut += member.Value.ToJsonText();
            }
            FOut += ',';
        }
        FOut += '}';
    }

    std::string FOut;
};

// Every element's name and text, depth first, or the parse error: as the map reader's XML layer
// reads them, and as pugixml alone reads the whole text in place.
class XmlTextReading {
public:
    static std::string ByReader(std::string_view text)
    {
        tiled::XmlDocument document;
        try {
            document.LoadFromString(text, "t.tmx");
        } catch (const tiled::XmlError& e) {
            return e.what();
        }
        std::string out;
        if (document.Root())
            Walk(document.Root(), out);
        return out;
    }

    static std::string ByPugixml(std::string_view text)
    {
        pugi::xml_document document;
        std::string copy(text); // parsed in place, as the XML layer parses, its terminator after it
        const pugi::xml_parse_result result = document.load_buffer_inplace(copy.data(), copy.size());
        if (result.status != pugi::status_ok && result.status != pugi::status_no_document_element)
            return "t.tmx: XML parse error: " + std::string(result.description()) + " at offset " +
                   std::to_string(result.offset);
        std::string out;
        if (document.document_element())
            Walk(document.document_element(), out);
        return out;
    }

private:
    static void Walk(const tiled::XmlNode& node, std::string& out)
    {
        std::string scratch;
        out += '<' + std::string(node.Name()) + '>' + std::string(node.Text(scratch)) + '|';
        for (const tiled::XmlNode child : node.Children())
            Walk(child, out);
    }

    static void Walk(const pugi::xml_node& node, std::string& out)
    {
        out += '<' + std::string(node.name()) + '>';
        for (const pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                out += child.value();
        }
        out += '|';
        for (const pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element)
                Walk(child, out);
        }
    }
};

} // namespace testsupport
