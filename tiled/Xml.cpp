#include "tiled/Xml.hpp"

#include "tiled/Errors.hpp"
#include "tiled/FileText.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <pugixml.hpp>
#include <type_traits>

namespace tiled {
namespace {

constexpr std::array<unsigned char, 256> MakeLowerTable()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return table;
}
constexpr std::array<unsigned char, 256> Lower = MakeLowerTable();

// Processing instructions and the declaration are not kept, so elements are the only named nodes.
constexpr unsigned int ParseFlags = pugi::parse_default;

bool EqualsIgnoringCase(const char* a, std::string_view b)
{
    std::size_t i = 0;
    for (; i < b.size(); ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        if (ca == 0 || Lower[ca] != Lower[static_cast<unsigned char>(b[i])])
            return false;
    }
    return a[i] == 0;
}

// pugixml's handle constructor is a call into the shared library; the handle is nothing but the
// pointer, so it is made here in place.
pugi::xml_node Handle(pugi::xml_node_struct* node)
{
    static_assert(sizeof(pugi::xml_node) == sizeof(node) && std::is_trivially_copyable_v<pugi::xml_node>);
    static_assert(sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct*) &&
                  std::is_trivially_copyable_v<pugi::xml_attribute>);
    return std::bit_cast<pugi::xml_node>(node);
}

} // namespace

std::string_view XmlNode::Name() const
{
    return node_ ? std::string_view(Handle(node_).name()) : std::string_view();
}

constexpr std::array<uint32_t, 256> MakeInitialBits()
{
    std::array<uint32_t, 256> bits{};
    for (int c = 0; c < 256; ++c) {
        const unsigned char lower = Lower[static_cast<std::size_t>(c)];
        bits[static_cast<std::size_t>(c)] = lower >= 'a' && lower <= 'z' ? uint32_t{1} << (lower - 'a') : uint32_t{1} << 31;
    }
    return bits;
}
constexpr std::array<uint32_t, 256> InitialBits = MakeInitialBits();

uint32_t XmlNode::InitialBit(char c)
{
    return InitialBits[static_cast<unsigned char>(c)];
}

std::optional<std::string_view> XmlNode::AttributeByName(std::string_view name) const
{
    if (!node_ || name.empty())
        return std::nullopt;
    if (kept_ > 0 && (initials_ & InitialBit(name[0])) != 0) {
        for (int i = 0; i < kept_; ++i) {
            if (EqualsIgnoringCase(attributes_[i].name, name))
                return std::string_view(attributes_[i].value);
        }
    }
    if (walkStarted_ && !nextToWalk_)
        return std::nullopt; // every attribute is kept, and none matched
    // Every pugixml accessor is a call into the library, so the walk makes as few as it can: the
    // end shows as the empty name of the null attribute, which no parsed one has.
    pugi::xml_attribute a = walkStarted_ ? std::bit_cast<pugi::xml_attribute>(nextToWalk_) : Handle(node_).first_attribute();
    walkStarted_ = true;
    const bool keep = kept_ < KeptMax;
    for (const char* attributeName = a.name(); *attributeName; attributeName = a.name()) {
        const char* value = a.value();
        a = a.next_attribute();
        if (keep && kept_ < KeptMax) {
            attributes_[kept_++] = {attributeName, value};
            initials_ |= InitialBit(attributeName[0]);
            nextToWalk_ = std::bit_cast<pugi::xml_attribute_struct*>(a);
        }
        if (EqualsIgnoringCase(attributeName, name))
            return std::string_view(value);
    }
    if (keep && kept_ < KeptMax)
        nextToWalk_ = nullptr; // all kept: the walk is over
    return std::nullopt;
}

std::string_view XmlNode::Text(std::string& scratch) const
{
    if (cells_ && cells_->Any() && !Handle(node_).first_child()) {
        if (const std::string_view* text = cells_->TextOf(Handle(node_).name()))
            return *text;
    }
    std::string_view single;
    int runs = 0;
    for (pugi::xml_node c : Handle(node_).children()) {
        if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata)
            continue;
        if (runs == 0) {
            single = c.value();
        } else {
            if (runs == 1)
                scratch.assign(single);
            scratch.append(c.value());
        }
        ++runs;
    }
    return runs <= 1 ? single : std::string_view(scratch);
}

static pugi::xml_node_struct* FirstElementFrom(pugi::xml_node n)
{
    // A null node has the type node_null, so one call per node tells both.
    for (;;) {
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_element || type == pugi::node_null)
            return std::bit_cast<pugi::xml_node_struct*>(n); // what internal_object() returns
        n = n.next_sibling();
    }
}

// Under ParseFlags only elements have names, so the library's search by name finds elements
// alone, with one call per element found instead of several per child.
pugi::xml_node_struct* XmlNode::ElementIterator::NextNamed(pugi::xml_node_struct* n, const char* name)
{
    return std::bit_cast<pugi::xml_node_struct*>(Handle(n).next_sibling(name));
}

pugi::xml_node_struct* XmlNode::ElementIterator::NextElement(pugi::xml_node_struct* n)
{
    return FirstElementFrom(Handle(n).next_sibling());
}

XmlNode::Elements XmlNode::Children(const char* name) const
{
    pugi::xml_node_struct* first = nullptr;
    if (node_)
        first = name ? std::bit_cast<pugi::xml_node_struct*>(Handle(node_).child(name))
                     : FirstElementFrom(Handle(node_).first_child());
    return Elements(first, name, cells_);
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

void XmlDocument::LoadFromFile(const std::string& fileName)
{
    doc_->reset();
    FileText text = ReadFileText(fileName, 1); // pugixml wants the text terminated
    buffer_ = std::move(text.data);
    size_ = text.size;
    Parse(fileName);
}

void XmlDocument::LoadFromString(std::string_view text, const std::string& sourceName)
{
    doc_->reset();
    buffer_.reset(new char[text.size() + 1]);
    std::memcpy(buffer_.get(), text.data(), text.size());
    buffer_[text.size()] = 0;
    size_ = text.size();
    Parse(sourceName);
}

void XmlDocument::Parse(const std::string& sourceName)
{
    // Parsing in place keeps the text in our buffer: no second copy of a large map in memory.
    // The cell text stays out of what pugixml parses (tiled/XmlCells.hpp).
    std::size_t parsedSize = 0;
    char* const parsed = cells_.Take(buffer_.get(), size_, parsedSize);
    pugi::xml_parse_result result = doc_->load_buffer_inplace(parsed, parsedSize, ParseFlags, pugi::encoding_auto);
    if (cells_.Any() && !(result.status == pugi::status_ok && result.encoding == pugi::encoding_utf8 && CellsAreElements())) {
        // Not what it seemed (text read in another encoding, or found in a comment or a value), or
        // not XML: the whole text again, as it is, for pugixml to read or refuse in its own words.
        doc_->reset();
        cells_.Keep();
        result = doc_->load_buffer_inplace(buffer_.get(), size_, ParseFlags, pugi::encoding_auto);
    }
    if (result.status == pugi::status_ok || result.status == pugi::status_no_document_element)
        return; // a document without elements simply has no root
    throw XmlError(sourceName + ": XML parse error: " + result.description() + " at offset " +
                   std::to_string(cells_.DocumentOffset(static_cast<std::size_t>(result.offset))));
}

// Whether each text taken out was the whole content of an element pugixml made where it was found.
// The walk follows document order, going into an element only when the next text lies inside it.
bool XmlDocument::CellsAreElements() const
{
    std::size_t next = 0;
    pugi::xml_node node = Handle(FirstElementFrom(doc_->first_child()));
    while (next < cells_.Count()) {
        if (!node)
            return false;
        const char* const wanted = cells_.NameOf(next);
        const char* const name = node.name();
        if (name == wanted) {
            if (node.first_child())
                return false;
            ++next;
        } else if (name > wanted) {
            return false; // no element starts there
        } else {
            const pugi::xml_node_struct* sibling = FirstElementFrom(node.next_sibling());
            if (!sibling || Handle(const_cast<pugi::xml_node_struct*>(sibling)).name() > wanted) {
                // The text lies inside this element, or nowhere.
                const pugi::xml_node_struct* child = FirstElementFrom(node.first_child());
                if (!child)
                    return false;
                node = Handle(const_cast<pugi::xml_node_struct*>(child));
                continue;
            }
        }
        // On to the next element in document order: the next sibling, or that of a parent.
        for (;;) {
            if (pugi::xml_node_struct* sibling = FirstElementFrom(node.next_sibling())) {
                node = Handle(sibling);
                break;
            }
            node = node.parent();
            if (!node || node.type() == pugi::node_document) {
                node = pugi::xml_node();
                break;
            }
        }
    }
    return true;
}

XmlNode XmlDocument::Root() const
{
    return XmlNode(doc_->document_element().internal_object(), &cells_);
}

std::string ReadWholeFile(const std::string& fileName)
{
    const FileText text = ReadFileText(fileName, 0);
    return std::string(text.data.get(), text.size);
}

} // namespace tiled
