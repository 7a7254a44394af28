#include "testsupport/XmlWriter.hpp"

#include "testsupport/Codecs.hpp"

namespace testsupport {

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
    open_.emplace_back(name);
}

void XmlWriter::Leaf(std::string_view name, const Attrs& attrs)
{
    StartTag(name, attrs);
    out_ += "/>\n";
}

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
        out_ += text.substr(start, end - start);
        out_ += '\n';
        if (end == std::string_view::npos)
            break;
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
            if (x + 1 < grid.Width() || y + 1 < grid.Height())
                text += ',';
        }
        text += '\n';
    }
    return text;
}

} // namespace

void XmlWriter::Data(const Grid& grid, Encoding encoding, int level)
{
    const std::string bytes = CellBytes(grid.Cells());
    switch (encoding) {
    case Encoding::Csv:
        // The editor starts the rows on a line of their own and ends them at column 0.
        StartTag("data", {{"encoding", "csv"}});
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
        Open("data", {{"encoding", "base64"}});
        Lines(Base64(bytes));
        break;
    case Encoding::Base64Zlib:
        Open("data", {{"encoding", "base64"}, {"compression", "zlib"}});
        Lines(Base64(Compress(bytes, Wrapper::ZLib, level)));
        break;
    case Encoding::Base64Gzip:
        Open("data", {{"encoding", "base64"}, {"compression", "gzip"}});
        Lines(Base64(Compress(bytes, Wrapper::GZip, level)));
        break;
    case Encoding::Base64Zstd:
        Open("data", {{"encoding", "base64"}, {"compression", "zstd"}});
        Lines(Base64(ZstdCompress(bytes)));
        break;
    }
    Close();
}

} // namespace testsupport
