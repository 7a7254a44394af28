#pragma once
// The cells of a JSON map, taken out of its text before simdjson indexes it. simdjson's index
// holds an entry for every number and comma of a layer's "data" array, several times what the
// cells themselves take, and reading the numbers back through it costs several times what
// decoding them straight does. So each "data" array of a layer or chunk (a member of an element
// of the root's "layers", of a group's "layers", or of a layer's "chunks") that is plain numbers
// is decoded here into cells and its inside removed from the text, and so is the inside of a
// "data" string there when such strings make up most of the file (Base64 of large layers): the
// text keeps `[]` and `""` where they stood, and the JSON layer hands out what they held when the
// reader meets them. Anything else (a number written otherwise, a string, a nested array, a key
// with escapes, text that is not JSON) stays in the text, for the JSON layer to read or reject
// exactly as before; so does all that follows the first break of the JSON structure found here.

#include "tiled/TextCuts.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tiled {

class TJsonCells {
public:
    // Finds and takes out the cells of `text`, a JSON document of `size` bytes (a byte order
    // mark already skipped) followed by `padding` bytes. Returns the text left for the parser,
    // followed by `padding` zero bytes: `text` itself, shortened in place, when only arrays were
    // taken out, or a copy in a buffer of this object's when strings were too (their text then
    // stays where it is in `text`, which must outlive the strings handed out).
    std::string_view Take(char* text, std::size_t size, std::size_t padding);
    // Takes nothing out of `text`, forgetting what was taken out of the last.
    std::string_view Keep(const char* text, std::size_t size);

    // The offset in the document of a byte at `at` in the text Take returned.
    std::size_t DocumentOffset(std::size_t at) const;
    // The cells of the array whose `[` lies at `at` in the text Take returned, for the caller to
    // take; null when no array taken out lies there.
    std::vector<int32_t>* CellsAt(std::size_t at);
    // The text of the string whose opening quote lies at `at` in the text Take returned; null when
    // no string taken out lies there.
    const std::string_view* StringAt(std::size_t at) const;
    bool HasStrings() const { return !FStrings.empty(); }

private:
    struct TArray {
        std::size_t At; // of its `[` in the text left
        std::vector<int32_t> Cells;
    };
    struct TString {
        std::size_t At; // of its opening quote in the text left
        std::string_view Text;
    };
    struct TFound;
    class TScanner;


    TTextCuts FCuts;
    std::vector<TArray> FArrays;
    std::vector<TString> FStrings;
    std::size_t FNextArray = 0; // the reader meets them in file order: where to look first
    mutable std::size_t FNextString = 0;
    std::unique_ptr<char[]> FCopy;
    std::size_t FCopySize = 0;
};

} // namespace tiled
