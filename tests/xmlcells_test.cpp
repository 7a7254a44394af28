// The cell text of TMX files taken out before pugixml parses the rest: which texts are taken, and
// that every element's text and every parse error is what pugixml itself reads in the whole file.
#include "testsupport/CellTextReadings.hpp"
#include "tiled/XmlCells.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tiled {
namespace {

// Large enough a file for the text to be taken out: a comment of blanks at the end.
std::string Padded(const std::string& text) { return text + "<!--" + std::string(20000, ' ') + "-->"; }

std::vector<std::string> TakenTexts(const std::string& document)
{
    std::string text = document + '\0';
    TXmlCells cells;
    std::size_t size = 0;
    char* const parsed = cells.Take(text.data(), document.size(), size);
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < cells.Count(); ++i) {
        const std::string_view* found = cells.TextOf(cells.NameOf(i));
        EXPECT_NE(found, nullptr);
        if (found)
            taken.emplace_back(*found);
        // The element's name is still where the text left says.
        EXPECT_TRUE(std::string_view(cells.NameOf(i)).starts_with("data") || std::string_view(cells.NameOf(i)).starts_with("chunk"));
    }
    // Every byte of the text left lies where it did in the file.
    for (std::size_t at = 0; at < size; ++at) {
        if (document[cells.DocumentOffset(at)] != parsed[at]) {
            ADD_FAILURE() << "byte " << at << " of the text left is not where it says";
            break;
        }
    }
    return taken;
}

TEST(XmlCells, PlainTextsOfDataAndChunkElementsAreTaken)
{
    const std::string csv = "\n" + std::string(300, '1') + "\n";
    const std::string b64(300, 'A');
    const struct {
        std::string document;
        std::vector<std::string> taken;
    } cases[] = {
        {"<map><layer><data encoding=\"csv\">" + csv + "</data></layer></map>", {csv}},
        {"<map><layer><data encoding='base64' a=\"x>y\">" + b64 + "</data ></layer></map>", {b64}},
        {"<map><layer><data encoding=\"base64\">\n <chunk x=\"0\">" + b64 + "</chunk>\n <chunk>" + b64 + "1</chunk>\n</data></layer></map>",
         {b64, b64 + "1"}},
        // Texts pugixml changes or would not keep, or that are not an element's whole text.
        {"<map><data>" + b64 + "&amp;</data><data>" + b64 + "\r\n</data><data>" + std::string(300, ' ') + "</data></map>", {}},
        {"<map><data>" + b64 + "<![CDATA[x]]></data><data>" + b64 + "<tile/></data><data/><data>" + b64.substr(0, 100) + "</data></map>", {}},
        {"<map><datax>" + b64 + "</datax><Data>" + b64 + "</Data><x:data>" + b64 + "</x:data></map>", {}},
        {"<map><layer><data><tile gid=\"1\"/><chunk>" + b64 + "</chunk></data></layer></map>", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TakenTexts(Padded(c.document)), c.taken) << c.document;
    // A small file is left whole.
    EXPECT_TRUE(TakenTexts("<map><data>" + b64 + "</data></map>").empty());
}

std::string ReadByLayer(const std::string& text) { return testsupport::XmlTextReading::ByReader(text); }
std::string ReadByPugixml(const std::string& text) { return testsupport::XmlTextReading::ByPugixml(text); }

TEST(XmlCells, EveryDocumentReadsAsPugixmlReadsItWhole)
{
    const std::string b64 = std::string(290, 'Q') + "AQAAAA==";
    const std::string data = "<data encoding=\"base64\">" + b64 + "</data>";
    const std::vector<std::string> around = {
        "<map>" + data + "</map>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map>" + data + data + "</map>",
        // Finds that are no elements: in a comment, a CDATA section, a value, a processing instruction.
        "<map><!-- " + data + " --><layer/></map>",
        "<map><layer><![CDATA[" + data + "]]></layer></map>",
        "<map a='" + data + "'/>",
        "<map><?pi " + data + "?><x/></map>",
        "<!DOCTYPE map [<!ENTITY e \"" + data + "\">]><map>&e;" + data + "</map>",
        // Encodings pugixml converts, and so does not read in place.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><map>" + data + "<n>\xE9</n></map>",
        // Broken after, in and around the text.
        "<map>" + data + "<layer></map>",
        "<map>" + data + "</mop>",
        "<map><data encoding=\"base64\">" + b64 + "</date></map>",
        "<map><data encoding=\"base64\">" + b64 + "</data><x a=b/></map>",
        "<map><data encoding=\"base64\">" + b64,
        "<map>" + data + data + "<data encoding=\"base64\" " + b64 + "</data></map>",
        "<map><layer><data encoding=\"csv\">\n<chunk>" + b64 + "</chunk><chunk>" + b64 + "</chunk>\n</data></layer></map>",
        // A chunk's quote that closes only past the end of its data element, in the start tag of
        // the next data element, whose own text then holds the chunk's.
        "<map><layer><data><chunk x=\"</chunk></data></layer><layer><data a='\"'>x'>" + b64 + "</data></layer></map>",
    };
    for (const std::string& document : around) {
        for (const std::string& text : {Padded(document), "<!--" + std::string(20000, ' ') + "-->" + document}) {
            SCOPED_TRACE(text.substr(0, 200));
            EXPECT_EQ(ReadByLayer(text), ReadByPugixml(text));
        }
    }
    // Cut short anywhere after a comment that makes the file large.
    const std::string comment = "<!--" + std::string(20000, ' ') + "-->";
    const std::string map = "<map><layer name=\"a\">" + data + "</layer><layer>" + data + "</layer></map>";
    for (std::size_t size = 0; size <= map.size(); ++size) {
        const std::string text = comment + map.substr(0, size);
        ASSERT_EQ(ReadByLayer(text), ReadByPugixml(text)) << size;
    }
}

} // namespace
} // namespace tiled
