#pragma once
// The cell text of a TMX or TSX file, taken out before pugixml parses it. pugixml reads every byte
// of a `data` element's text to find where it ends, which costs more than decoding it; so the text
// of each `data` and `chunk` element that is one run of plain characters up to its end tag is left
// where it lies in the file's bytes, and pugixml parses a copy of the rest. The XML layer hands the
// text out when the element's text is asked for, exactly as pugixml would have read it: text with
// references, CR characters (which pugixml turns into line breaks), markup or NUL stays in the
// copy, and so does the text of a small file. The texts are found by a search, not a parse: the
// XML layer keeps them out only once pugixml has found an element where each was, and parses the
// whole text otherwise.

#include "tiled/TextCuts.hpp"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace tiled {

class TXmlCells {
public:
    // Finds and takes out the cell text of `text` (`size` bytes followed by a zero byte). Returns
    // the text for pugixml, followed by a zero byte: `text` itself when nothing was taken out,
    // otherwise a copy in a buffer of this object's without the texts, which stay in `text`.
    char* Take(char* text, std::size_t size, std::size_t& parsedSize);
    // Takes nothing out, forgetting what was taken out of the last text.
    void Keep();

    bool Any() const { return !FTexts.empty(); }
    // The texts taken out, in file order, and where the name of the element each was found in
    // starts in the text Take returned. The caller must check that each was an element's whole
    // content, and Keep the text whole when one was not.
    std::size_t Count() const { return FTexts.size(); }
    const char* NameOf(std::size_t index) const;
    // The offset in the file of a byte at `at` in the text Take returned.
    std::size_t DocumentOffset(std::size_t at) const;
    // The text taken out of the element whose name starts at `name`, a pointer into the text Take
    // returned; null when none was.
    const std::string_view* TextOf(const char* name) const;

private:
    struct TText {
        std::size_t Name; // where the element's name starts, in the text left
        std::string_view Text;
    };
    struct TFound;
    class TScanner;

    TTextCuts FCuts;
    std::vector<TText> FTexts; // in file order
    std::unique_ptr<char[]> FCopy;
    std::size_t FCopySize = 0;
    const char* FParsed = nullptr; // the text Take returned
    mutable std::size_t FNext = 0; // elements are asked for in file order: where to look first
};

} // namespace tiled
