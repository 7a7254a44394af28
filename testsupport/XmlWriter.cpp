/*
 * Builds XML text in one growing string and writes tile grids into it in several encodings. The
 * stack `open_` holds the names of the elements still open: its size sets the indentation, and
 * Close takes its tag name from it, so an Open needs a matching Close. For the Base64 forms a
 * grid's cells become bytes, are compressed if asked, turned into Base64 text and written as
 * indented lines. CSV rows and single tile elements go straight to the output.
 */
#include "testsupport/XmlWriter.hpp"

#include "testsupport/Codecs.hpp"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

// The rectangle must lie inside the grid, as Set checks no bounds: in a grid 4 wide, column 4 of
// row 0 is the same entry as column 0 of row 1.
void Grid::Fill(int x, int y, int w, int h, uint32_t cell)
{
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            Set(column, row, cell);
}

std::string EscapeXml(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // The apostrophe needs no escape, because StartTag puts attribute values in double quotes.
        default: out += c;
        }
    }
    return out;
}

XmlWriter::XmlWriter(Start start)
    : out_(start == Start::Document ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "")
{
}

void XmlWriter::Indent() { out_.append(open_.size(), ' '); }

// Leaves the tag without its end, so that the caller can finish it as an open, an empty or a text
// element. Values are escaped here, names are not.
void XmlWriter::StartTag(std::string_view name, const Attrs& attrs)
{
    Indent();
    out_ += '<';
    out_ += name;
    for (const Attr& a : attrs)
        out_ += ' ' + a.name + "=\"" + EscapeXml(a.value) + '"';
}

void XmlWriter::Open(std::string_view name, const Attrs& attrs)
{
    StartTag(name, attrs);
    out_ += ">\n";
    // Pushed only after the tag is written, so the tag stands at its parent's depth and the
    // content one deeper.
    open_.emplace_back(name);
}

void XmlWriter::Leaf(std::string_view name, const Attrs& attrs)
{
    StartTag(name, attrs);
    out_ += "/>\n";
}

// Text and both tags share one line, since added breaks or spaces would become part of the text.
void XmlWriter::TextElement(std::string_view name, const Attrs& attrs, std::string_view text)
{
    StartTag(name, attrs);
    out_ += '>';
    out_ += EscapeXml(text);
    out_ += "</";
    out_ += name;
    out_ += ">\n";
}

void XmlWriter::Close()
{
    // Copied because pop_back destroys the string; the pop must come before Indent so that the end
    // tag lines up with its start tag. An element must be open here.
    const std::string name = open_.back();
    open_.pop_back();
    Indent();
    out_ += "</" + name + ">\n";
}

void XmlWriter::Lines(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        Indent();
        // Without a further line break `end` is npos, and substr cuts the oversized length to what
        // is left.
        out_ += text.substr(start, end - start);
        out_ += '\n';
        if (end == std::string_view::npos)
            break;
        // A break at the very end leaves `start` at the text's size, so no blank line follows;
        // empty text writes nothing.
        start = end + 1;
    }
}

void XmlWriter::Property(const Prop& prop)
{
    Attrs attrs{{"name", prop.name}};
    if (!prop.type.empty())
        attrs.emplace_back("type", prop.type);
    attrs.emplace_back("value", prop.value);
    Leaf("property", attrs);
}

void XmlWriter::Properties(const std::vector<Prop>& props)
{
    Open("properties");
    for (const Prop& p : props)
        Property(p);
    Close();
}

namespace {

std::string CsvRows(const Grid& grid)
{
    std::string text;
    for (int y = 0; y < grid.Height(); ++y) {
        for (int x = 0; x < grid.Width(); ++x) {
            text += std::to_string(grid.At(x, y));
            // Commas also end the rows, except the last: a 2 x 2 grid of 1 to 4 gives "1,2," and
            // then "3,4".
            if (x + 1 < grid.Width() || y + 1 < grid.Height())
                text += ',';
        }
        text += '\n';
    }
    return text;
}

// The bytes as a Base64 form holds them before its text is made.
std::string Packed(std::string_view bytes, Encoding encoding, int level)
{
    switch (encoding) {
    case Encoding::Base64:
        return std::string(bytes);
    case Encoding::Base64Zlib:
        return Compress(bytes, Wrapper::ZLib, level);
    case Encoding::Base64Gzip:
        return Compress(bytes, Wrapper::GZip, level);
    case Encoding::Base64Zstd:
        return ZstdCompress(bytes);
    case Encoding::Csv:
    case Encoding::Elements:
        break;
    }
    // Reached for Csv and Elements, so ChunkedData raises with these at the first chunk that holds
    // a tile.
    throw std::logic_error("not a Base64 form");
}

Attrs EncodingAttrs(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Csv:
        return {{"encoding", "csv"}};
    case Encoding::Base64:
        return {{"encoding", "base64"}};
    case Encoding::Base64Zlib:
        return {{"encoding", "base64"}, {"compression", "zlib"}};
    case Encoding::Base64Gzip:
        return {{"encoding", "base64"}, {"compression", "gzip"}};
    case Encoding::Base64Zstd:
        return {{"encoding", "base64"}, {"compression", "zstd"}};
    case Encoding::Elements:
        break;
    }
    return {};
}

// The chunk of `grid` whose top-left cell is grid cell (x, y); cells outside the grid are empty.
Grid ChunkOf(const Grid& grid, int x, int y, int size)
{
    // The new grid's cells are zero, so those the loop skips stay empty. `x` and `y` are negative
    // when the chunk starts left of or above the grid.
    Grid chunk(size, size);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            if (x + column >= 0 && x + column < grid.Width() && y + row >= 0 && y + row < grid.Height())
                chunk.Set(column, row, grid.At(x + column, y + row));
    return chunk;
}

// The multiple of `size` at or below `value`.
int AlignDown(int value, int size) { return value >= 0 ? value / size * size : -((-value + size - 1) / size * size); }

} // namespace

void XmlWriter::OpenBase64(std::string_view name, const Attrs& attrs, Encoding encoding, std::string_view bytes,
                           int level)
{
    // Encoded before the tag is opened, so a form that raises leaves no half-written element. The
    // caller must Close the element.
    const std::string text = Base64(Packed(bytes, encoding, level));
    Open(name, attrs);
    Lines(text);
}

void XmlWriter::Data(const Grid& grid, Encoding encoding, int level)
{
    switch (encoding) {
    case Encoding::Csv:
        // The editor starts the rows on a line of their own and ends them at column 0.
        StartTag("data", EncodingAttrs(encoding));
        // The element is never pushed on `open_`, so no Close belongs to it.
        out_ += ">\n" + CsvRows(grid) + "</data>\n";
        return;
    case Encoding::Elements:
        Open("data");
        for (uint32_t cell : grid.Cells()) {
            if (cell == 0)
                Leaf("tile");
            else
                Leaf("tile", {{"gid", cell}});
        }
        Close();
        return;
    case Encoding::Base64:
    case Encoding::Base64Zlib:
    case Encoding::Base64Gzip:
    case Encoding::Base64Zstd:
        OpenBase64("data", EncodingAttrs(encoding), encoding, CellBytes(grid.Cells()), level);
        Close();
        return;
    }
}

void XmlWriter::ChunkedData(const Grid& grid, int left, int top, Encoding encoding, int chunkSize, int level)
{
    Open("data", EncodingAttrs(encoding));
    // Rounds down for negative positions too: with `chunkSize` 16 and `left` -5 the first chunk
    // starts at -16, and its column 11 is the grid's column 0.
    for (int y = AlignDown(top, chunkSize); y < top + grid.Height(); y += chunkSize) {
        for (int x = AlignDown(left, chunkSize); x < left + grid.Width(); x += chunkSize) {
            const Grid chunk = ChunkOf(grid, x - left, y - top, chunkSize);
            if (std::all_of(chunk.Cells().begin(), chunk.Cells().end(), [](uint32_t c) { return c == 0; }))
                continue;
            // The position is in map cells, not grid cells, and the size is the full `chunkSize`
            // even where the chunk reaches past the grid.
            OpenBase64("chunk", {{"x", x}, {"y", y}, {"width", chunkSize}, {"height", chunkSize}}, encoding,
                       CellBytes(chunk.Cells()), level);
            Close();
        }
    }
    Close();
}

} // namespace testsupport
