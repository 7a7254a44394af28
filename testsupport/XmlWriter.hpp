#pragma once
// Writing TMX and TSX text the way the Tiled editor lays it out: one space of indentation per
// level, attributes in the order given, layer data in each of the format's encodings.

#include "testsupport/Codecs.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// Cell flags as the editor writes them into a cell value.
constexpr uint32_t Mirrored = 0x80000000u;
constexpr uint32_t Flipped = 0x40000000u;

// A tile layer's cells, row after row.
class Grid {
public:
    Grid(int width, int height) : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)) {}
    // `cells` holds width x height cells.
    Grid(int width, int height, std::vector<uint32_t> cells) : width_(width), height_(height), cells_(std::move(cells)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t At(int x, int y) const { return cells_[Index(x, y)]; }
    void Set(int x, int y, uint32_t cell) { cells_[Index(x, y)] = cell; }
    // Every cell of the rectangle with its top-left corner at (x, y).
    void Fill(int x, int y, int w, int h, uint32_t cell);
    const std::vector<uint32_t>& Cells() const { return cells_; }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
    int width_, height_;
    std::vector<uint32_t> cells_;
};

enum class Encoding { Csv, Base64, Base64Zlib, Base64Gzip, Base64Zstd, Elements };

struct Attr {
    std::string name;
    std::string value;
    Attr(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Attr(std::string n, const char* v) : name(std::move(n)), value(v) {}
    Attr(std::string n, int v) : name(std::move(n)), value(std::to_string(v)) {}
    Attr(std::string n, uint32_t v) : name(std::move(n)), value(std::to_string(v)) {}
};
using Attrs = std::vector<Attr>;

// A custom property; an empty type is left out, as the editor does for strings.
struct Prop {
    std::string name;
    std::string type;
    std::string value;
};

class XmlWriter {
public:
    // A document starts with the XML declaration; a fragment, elements to go into a document, not.
    enum class Start { Document, Fragment };
    explicit XmlWriter(Start start = Start::Document);

    void Open(std::string_view name, const Attrs& attrs = {});
    void Leaf(std::string_view name, const Attrs& attrs = {});
    // An element holding text only: <name attrs>text</name>.
    void TextElement(std::string_view name, const Attrs& attrs, std::string_view text);
    void Close();
    // Raw lines at the current depth, for layer data.
    void Lines(std::string_view text);

    // One <property> element; Properties wraps a list of them in <properties>.
    void Property(const Prop& prop);
    void Properties(const std::vector<Prop>& props);
    // A <data> element; zlib and gzip at zlib level `level`, zstd at its default level.
    void Data(const Grid& grid, Encoding encoding, int level = BestCompression);
    // An infinite map's layer data: the cells of `grid`, whose top-left cell lies at map column
    // `left` and row `top`, as the chunks of `chunkSize` x `chunkSize` cells, aligned to
    // multiples of that size, that hold a tile, row after row. Base64 forms only.
    void ChunkedData(const Grid& grid, int left, int top, Encoding encoding, int chunkSize,
                     int level = BestCompression);

    const std::string& Text() const { return out_; }

private:
    void Indent();
    void StartTag(std::string_view name, const Attrs& attrs);
    // Opens `name` with `attrs` and writes `bytes` in it in the Base64 form `encoding`.
    void OpenBase64(std::string_view name, const Attrs& attrs, Encoding encoding, std::string_view bytes, int level);

    std::string out_;
    std::vector<std::string> open_;
};

std::string EscapeXml(std::string_view text);

} // namespace testsupport
