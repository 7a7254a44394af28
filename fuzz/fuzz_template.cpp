// A template: the input is the template file from which a fixed small map places two objects, one
// as the template has it and one changing its size and properties. It is read as XML (.tx) when
// its first character after blanks is '<', else as JSON (.tj). The map lies in the copy of the
// test data's format/templates/, so that the tilesets our templates name are there, in either
// format, and the one the map lacks is appended.
#include "fuzz/FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string FixedMap(const std::string& templateFile)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="../tilesets/blocks.tsx"/>
 <objectgroup id="1" name="placed">
  <object id="1" template=")" +
           templateFile + R"(" x="8" y="8"/>
  <object id="2" template=")" +
           templateFile + R"(" x="24" y="8" width="32" height="16">
   <properties><property name="text" value="changed"/></properties>
  </object>
 </objectgroup>
</map>
)";
}

struct TMaps {
    std::string Xml, Json;
};

const TMaps& Maps()
{
    static const TMaps maps = [] {
        fuzzing::CopyTestData(".tsx", false);
        fuzzing::CopyTestData(".tsj", false);
        fuzzing::CopyTestData(".png", false);
        return TMaps{fuzzing::WriteFile("format/templates/xml.tmx", FixedMap("input.tx")),
                     fuzzing::WriteFile("format/templates/json.tmx", FixedMap("input.tj"))};
    }();
    return maps;
}

bool LooksLikeXml(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const TMaps& maps = Maps();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bool xml = LooksLikeXml(input);
    fuzzing::WriteFile(xml ? "format/templates/input.tx" : "format/templates/input.tj", input);
    fuzzing::LoadDumpAndDraw(xml ? maps.Xml : maps.Json);
    return 0;
}
