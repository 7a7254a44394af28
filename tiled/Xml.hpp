#pragma once
// The few XML operations the map reader needs, over pugixml. Element names are compared by the
// caller exactly; attributes are found without regard to letter case, the first match winning.

#include "tiled/XmlCells.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
class xml_document;
} // namespace pugi

namespace tiled {

class XmlNode {
public:
    XmlNode() = default;
    explicit operator bool() const { return node_ != nullptr; }

    // The element's name exactly as written.
    std::string_view Name() const;
    // The first attribute, in document order, whose name equals `name` ignoring ASCII letter case.
    std::optional<std::string_view> AttributeByName(std::string_view name) const;
    // All character data directly inside the element, in document order, references resolved.
    // Returns a view into the document when there is a single text run (cell text taken out
    // before parsing included); otherwise `scratch` holds the concatenation and the view points
    // into it.
    std::string_view Text(std::string& scratch) const;

    class ElementIterator;
    class Elements;
    // The child elements in document order, text, comments and the like skipped; with a `name`
    // (which must stay alive while they are walked), only the elements named exactly that.
    Elements Children(const char* name = nullptr) const;

private:
    friend class XmlDocument;
    XmlNode(pugi::xml_node_struct* n, const TXmlCells* cells) : node_(n), cells_(cells) {}

    pugi::xml_node_struct* node_ = nullptr;
    const TXmlCells* cells_ = nullptr; // the document's text taken out before parsing
    // A reader looks up most of an element's attributes one by one. Each lookup walks on from
    // where the last one stopped and keeps what it passed, so no attribute is visited twice
    // through the XML library; elements with very many attributes are walked on every lookup.
    struct AttributeText {
        const char* name;
        const char* value;
    };
    static constexpr int KeptMax = 12;
    // The first letters of the kept names, a bit each (letter case ignored; one bit for all
    // other characters), so that most lookups of an attribute the element lacks compare nothing.
    static uint32_t InitialBit(char c);
    mutable uint32_t initials_ = 0;
    mutable int kept_ = 0;
    mutable bool walkStarted_ = false;
    mutable pugi::xml_attribute_struct* nextToWalk_ = nullptr;
    mutable AttributeText attributes_[KeptMax];
};

class XmlNode::ElementIterator {
public:
    XmlNode operator*() const { return XmlNode(node_, cells_); }
    // Inline, so that the choice costs the walk no call of its own.
    ElementIterator& operator++()
    {
        node_ = name_ ? NextNamed(node_, name_) : NextElement(node_);
        return *this;
    }
    bool operator!=(const ElementIterator& o) const { return node_ != o.node_; }

private:
    friend class XmlNode::Elements;
    ElementIterator(pugi::xml_node_struct* n, const char* name, const TXmlCells* cells)
        : node_(n), name_(name), cells_(cells)
    {
    }
    static pugi::xml_node_struct* NextNamed(pugi::xml_node_struct* n, const char* name);
    static pugi::xml_node_struct* NextElement(pugi::xml_node_struct* n);
    pugi::xml_node_struct* node_;
    const char* name_; // null: every element
    const TXmlCells* cells_;
};

class XmlNode::Elements {
public:
    ElementIterator begin() const { return ElementIterator(first_, name_, cells_); }
    ElementIterator end() const { return ElementIterator(nullptr, name_, cells_); }

private:
    friend class XmlNode;
    Elements(pugi::xml_node_struct* first, const char* name, const TXmlCells* cells)
        : first_(first), name_(name), cells_(cells)
    {
    }
    pugi::xml_node_struct* first_;
    const char* name_;
    const TXmlCells* cells_;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads and parses the whole file. Raises FileError when it cannot be read and XmlError when
    // it is not well-formed XML. A document without any element loads and has no root.
    void LoadFromFile(const std::string& fileName);
    // Parses text held in memory; `sourceName` names it in error messages.
    void LoadFromString(std::string_view text, const std::string& sourceName);
    // The first element at top level; a null node when the document has none.
    XmlNode Root() const;

private:
    void Parse(const std::string& sourceName);
    bool CellsAreElements() const;
    std::unique_ptr<pugi::xml_document> doc_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    TXmlCells cells_;
};

// Reads a whole regular file into memory; FileError names the file and the reason.
std::string ReadWholeFile(const std::string& fileName);

} // namespace tiled
