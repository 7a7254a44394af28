/*
 * Walks two map models side by side and lists the fields at which they differ. CompareModels runs
 * one Walker, whose Map goes down through tilesets, layers, objects and properties to single
 * values. Field, Gid, File and NumberField drop equal values and hand the others, printed as text,
 * to Report, which looks for a covering allowance and appends a Difference to the shared output.
 * The current path and the two base folders are state shared by the whole walk, so the scope
 * objects that change them must live exactly as long as the part they stand for.
 */
#include "testsupport/ModelComparison.hpp"

#include "tiled/EnumNames.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

namespace testsupport {

// Linear scan instead of recursion: on a mismatch only the latest '*' is widened, which is enough
// because an earlier '*' taking more text could not help a later one. Everything but '*' is
// literal, so the brackets in "Layers[*].Name" match themselves.
bool GlobMatches(std::string_view pattern, std::string_view text)
{
    // Greedy glob with one back-tracking point, the last '*' seen.
    std::size_t p = 0, s = 0, star = std::string_view::npos, resume = 0;
    while (s < text.size()) {
        // The '*' first stands for an empty run; `resume` remembers where that run ends so it can
        // grow later.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = s;
        } else if (p < pattern.size() && pattern[p] == text[s]) {
            ++p;
            ++s;
        } else if (star != std::string_view::npos) {
            // Gives the last '*' one more character and retries what follows it. With "*ab"
            // against "aab", 'b' fails on the second 'a', the star takes the first 'a', and the
            // retry from index 1 matches.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // Text is used up, so what remains of the pattern may only be stars, each standing for an
    // empty run: "Layers*" matches "Layers".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string ToString(const Difference& d)
{
    std::string text = d.Path + ": " + d.Ours + " vs " + d.Theirs;
    if (d.AllowedBy)
        text += " (allowed: " + std::string(d.AllowedBy->Reason) + ")";
    return text;
}

namespace {

using namespace tiled;

// What a field's value stands for, beyond its text, and so which leeways can apply to it.
enum class Meaning { None, Tile, File, Number };

// Strings are printed in quotes, so an empty one is visible as "" and a Matching pattern for a
// string field has to include the quotes. Escaping line breaks keeps a difference on one line.
std::string Text(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}
std::string Text(int32_t v) { return std::to_string(v); }
std::string Text(std::size_t v) { return std::to_string(v); }
std::string Text(bool v) { return v ? "true" : "false"; }
// The model's 32-bit unsigned fields are all colours.
std::string Text(uint32_t v)
{
    char out[16];
    std::snprintf(out, sizeof out, "#%08x", v);
    return out;
}
// to_chars without a precision gives the shortest text that reads back as the same float, so two
// finite values that differ do not print alike, as they could with a fixed number of digits.
std::string Text(float v)
{
    char out[32];
    return std::string(out, std::to_chars(out, out + sizeof out, v).ptr);
}
template <typename E>
    requires std::is_enum_v<E>
std::string Text(E v)
{
    // The call relies on argument-dependent lookup in the enum's own namespace, because
    // ToString(const Difference&) in the enclosing namespace hides names brought in by the using
    // directive.
    return std::string(ToString(v));
}
std::string Text(const TVector2Integer& v) { return v.ToString(); }
std::string Text(const TVector4Integer& v) { return v.ToString(); }
std::string Text(const TIntRect& r)
{
    return std::to_string(r.Left) + " " + std::to_string(r.Top) + " " + std::to_string(r.Width) + " " +
           std::to_string(r.Height);
}
// Eight bytes joined by commas, such as "0,1,0,1,0,0,0,0"; to_string prints them as numbers, where
// a string append of a uint8_t would add a character.
std::string Text(const std::array<uint8_t, 8>& id)
{
    std::string out;
    for (const uint8_t v : id)
        out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

// Has to stay above Walker: Field is a template, and its `a == b` finds operators of this
// namespace only if they are declared before it.
bool operator==(const TVector2Integer& a, const TVector2Integer& b) { return a.Data == b.Data; }
bool operator==(const TVector4Integer& a, const TVector4Integer& b) { return a.Data == b.Data; }

// A number as text in its shortest form; the text itself where it is no number.
std::string Number(const std::string& text)
{
    double v = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Only a text read to its end counts as a number: "1.50" becomes "1.5", while "1.5px", an
    // empty text or a value beyond double's range comes back unchanged and so equals only the same
    // text.
    if (error != std::errc() || end != text.data() + text.size())
        return text;
    char out[32];
    return std::string(out, std::to_chars(out, out + sizeof out, v).ptr);
}

// The same record at its initial values, standing in for an element that one side lacks.
template <typename T> const T& Initial()
{
    // One shared object per type, alive until the program ends, so references handed out by Or
    // stay valid after the call.
    static const T initial{};
    return initial;
}
template <typename T> const T& Or(const T* p) { return p ? *p : Initial<T>(); }

// One side of the comparison: its map, and the folder that relative paths in the part being
// walked start from.
struct Side {
    // Held by reference, so the map must outlive the comparison. Folder is a copy that FolderScope
    // swaps while a tileset is walked.
    const TTiledMap& Map;
    std::filesystem::path Folder;

    // Describes a cell independently of how gids are numbered, which is what SameTile compares. If
    // the second tileset has FirstGID 101, gid 105 reads "tile 4 of tileset 1", and a map where
    // that tileset starts at 201 gives the same text for gid 205.
    std::string Tile(int32_t cell) const
    {
        // Cells are stored signed although their top bits can be flags; masking and printing are
        // done on the unsigned value.
        const uint32_t value = static_cast<uint32_t>(cell);
        const uint32_t gid = value & GIDMask;
        std::string text;
        if (gid == 0) {
            text = "empty";
        } else if (const TTileset* t = Map.GIDToTileset(gid)) {
            // The pointer difference is the tileset's index, which holds as long as GIDToTileset
            // returns an element of the Tilesets() vector.
            text = "tile " + std::to_string(gid - static_cast<uint32_t>(t->FirstGID)) + " of tileset " +
                   std::to_string(t - Map.Tilesets().data());
        } else {
            // Keeps the number, so two unresolved gids count as the same tile only when they are
            // equal.
            text = "gid " + std::to_string(gid) + " of no tileset";
        }
        // Flags are part of the description, so the same tile with a different flip is not the
        // same. The longest text, 15 characters and the terminator, fits the buffer.
        if (value & ~GIDMask) {
            char flags[24];
            std::snprintf(flags, sizeof flags, " flags %08x", value & ~GIDMask);
            text += flags;
        }
        return text;
    }

    std::string File(const std::string& relative) const
    {
        // Without this an empty path would resolve to the folder itself and look like a reference
        // to a file.
        if (relative.empty())
            return "";
        std::string name = relative;
        // Backslashes are ordinary characters in a POSIX path, so they are turned into separators
        // before the path is resolved.
        std::replace(name.begin(), name.end(), '\\', '/');
        std::error_code error;
        // weakly_canonical removes ".." and follows links in the part that exists, and accepts a
        // file that does not exist. The error_code form does not throw on a file system error; the
        // path is then tidied by its text alone.
        const std::filesystem::path full = std::filesystem::weakly_canonical(Folder / name, error);
        return error ? (Folder / name).lexically_normal().string() : full.string();
    }
};

// A field of the records `a` and `b` being compared, whose initial values are `i`.
#define FIELD(name) Field(#name, a.name, b.name, i.name)

// Holds the state of one walk: path_ grows and shrinks with the nesting, and the two sides carry
// the folders in force. The order of calls in its methods is the order of the reported
// differences.
class Walker {
public:
    // Keeps references to the maps, the allowances and the output, all owned by the caller. Both
    // folders start at the map's own root.
    Walker(const TTiledMap& ours, const TTiledMap& theirs, std::span<const Allowance> allowed,
           std::vector<Difference>& out)
        : a_{ours, ours.SourceRoot()}, b_{theirs, theirs.SourceRoot()}, allowed_(allowed), out_(out)
    {
    }

    void Map()
    {
        const TTiledMap& a = a_.Map;
        const TTiledMap& b = b_.Map;
        // Values read through accessors have no record to take an initial value from, so it is
        // written out here. It matters only to the FilledIn and Dropped leeways, not to whether a
        // difference is found.
        Field("Active", a.Active(), b.Active(), false);
        Field("Version", a.Version(), b.Version(), std::string());
        Field("Orientation", a.Orientation(), b.Orientation(), TMapOrientation::moOrthogonal);
        Field("Width", a.Width(), b.Width(), 0);
        Field("Height", a.Height(), b.Height(), 0);
        Field("TileWidth", a.TileWidth(), b.TileWidth(), 0);
        Field("TileHeight", a.TileHeight(), b.TileHeight(), 0);
        Field("BackgroundColor", a.BackgroundColor(), b.BackgroundColor(), 0u);
        Field("RenderOrder", a.RenderOrder(), b.RenderOrder(), TMapRenderOrder::mroRightDown);
        Field("Infinite", a.Infinite(), b.Infinite(), false);
        const TMapParameters& pa = a.Parameters();
        const TMapParameters& pb = b.Parameters();
        const TMapParameters& pi = Initial<TMapParameters>();
        Field("HexSideLength", pa.HexSideLength, pb.HexSideLength, pi.HexSideLength);
        Field("StaggerAxis", pa.StaggerAxis, pb.StaggerAxis, pi.StaggerAxis);
        Field("StaggerIndex", pa.StaggerIndex, pb.StaggerIndex, pi.StaggerIndex);
        Field("Class", pa.Class, pb.Class, pi.Class);
        Field("ParallaxOriginX", pa.ParallaxOriginX, pb.ParallaxOriginX, pi.ParallaxOriginX);
        Field("ParallaxOriginY", pa.ParallaxOriginY, pb.ParallaxOriginY, pi.ParallaxOriginY);
        Field("NextLayerId", pa.NextLayerId, pb.NextLayerId, pi.NextLayerId);
        Field("NextObjectId", pa.NextObjectId, pb.NextObjectId, pi.NextObjectId);
        Field("TiledVersion", pa.TiledVersion, pb.TiledVersion, pi.TiledVersion);
        Properties(a.Properties(), b.Properties());
        List("Tilesets", a.Tilesets(), b.Tilesets(), [&](const TTileset* x, const TTileset* y) { Tileset(x, y); });
        List("Layers", a.Layers(), b.Layers(), [&](const TLayer* x, const TLayer* y) { Layer(x, y); });
    }

private:
    // A path segment for the lifetime of the object: ".Name" or "[3]".
    class Segment {
    public:
        // Remembers the old length, then appends: "Layers", "[3]" and "Name" build
        // "Layers[3].Name", with no dot before a bracket. An empty name adds nothing, which lets a
        // list report its length under its own path.
        Segment(Walker& w, std::string_view name) : w_(w), length_(w.path_.size())
        {
            if (!w.path_.empty() && !name.empty() && name.front() != '[')
                w.path_ += '.';
            w.path_ += name;
        }
        // Cutting back to the saved length is right only if segments end in reverse order of their
        // creation, as nested local objects do.
        ~Segment() { w_.path_.resize(length_); }
        Segment(const Segment&) = delete;
        Segment& operator=(const Segment&) = delete;

    private:
        Walker& w_;
        std::size_t length_;
    };

    // Relative paths in a tileset start from its file's folder, elsewhere from the map's.
    class FolderScope {
    public:
        // The old folders are copied by the member initialisers, before the body replaces them, so
        // the destructor can put them back.
        FolderScope(Walker& w, const TTileset& a, const TTileset& b)
            : w_(w), a_(w.a_.Folder), b_(w.b_.Folder)
        {
            w.a_.Folder = TilesetFolder(w.a_.Map, a);
            w.b_.Folder = TilesetFolder(w.b_.Map, b);
        }
        ~FolderScope()
        {
            w_.a_.Folder = a_;
            w_.b_.Folder = b_;
        }
        FolderScope(const FolderScope&) = delete;
        FolderScope& operator=(const FolderScope&) = delete;

    private:
        static std::filesystem::path TilesetFolder(const TTiledMap& map, const TTileset& t)
        {
            std::string source = t.Source;
            std::replace(source.begin(), source.end(), '\\', '/');
            // Root "maps" and source "../sets/a.tsx" give "maps/../sets". With an empty source the
            // join only adds a trailing separator, and parent_path gives the map's root back.
            return (std::filesystem::path(map.SourceRoot()) / source).parent_path();
        }
        Walker& w_;
        std::filesystem::path a_, b_;
    };

    // Equality is decided on the values themselves; `initial` is only passed on as text for the
    // leeways that need it.
    template <typename T> void Field(std::string_view name, const T& a, const T& b, const T& initial)
    {
        if (a == b)
            return;
        Segment s(*this, name);
        Report(Text(a), Text(b), Text(initial), Meaning::None, "", "");
    }

    void Gid(std::string_view name, int32_t a, int32_t b)
    {
        if (a == b)
            return;
        Segment s(*this, name);
        // Printed unsigned, so a cell with its top bit set shows as a large number instead of a
        // negative one, and "0" is the initial text that FilledIn and Dropped look for.
        Report(std::to_string(static_cast<uint32_t>(a)), std::to_string(static_cast<uint32_t>(b)), "0", Meaning::Tile,
               a_.Tile(a), b_.Tile(b));
    }

    void File(std::string_view name, const std::string& a, const std::string& b)
    {
        const std::string fa = a_.File(a), fb = b_.File(b);
        // Both the text and the resolved file must agree: the same "a.png" taken from two
        // different folders is still a difference.
        if (a == b && fa == fb)
            return;
        Segment s(*this, name);
        Report(Text(a), Text(b), Text(std::string()), Meaning::File, fa, fb);
    }

    void NumberField(std::string_view name, const std::string& a, const std::string& b)
    {
        if (a == b)
            return;
        Segment s(*this, name);
        // "1.0" against "1" is reported, since the texts differ, but both read as "1" and
        // SameNumber can cover them.
        Report(Text(a), Text(b), Text(std::string()), Meaning::Number, Number(a), Number(b));
    }

    void Report(std::string a, std::string b, const std::string& initial, Meaning meaning,
                const std::string& meaningA, const std::string& meaningB)
    {
        Difference d{path_, std::move(a), std::move(b), nullptr};
        // Must come before the meanings are appended below: the leeways compare the bare printed
        // values with the initial text and with the patterns.
        d.AllowedBy = Allowing(d, initial, meaning, meaningA, meaningB, allowed_);
        if (meaning == Meaning::Tile || meaning == Meaning::File) {
            d.Ours += " (" + meaningA + ")";
            d.Theirs += " (" + meaningB + ")";
        }
        out_.push_back(std::move(d));
    }

    static const Allowance* Allowing(const Difference& d, const std::string& initial, Meaning meaning,
                                     const std::string& meaningA, const std::string& meaningB,
                                     std::span<const Allowance> allowed)
    {
        // Rules are tried in table order and the first that covers wins. One whose path matches
        // but whose leeway does not apply is passed over, so a later rule can still cover the
        // difference. The pointer returned refers to the caller's table.
        for (const Allowance& rule : allowed) {
            if (!GlobMatches(rule.Path, d.Path))
                continue;
            bool covers = false;
            switch (rule.How) {
            case Leeway::AnyValue: covers = true; break;
            // Both sides of this test are printed text: with an initial value of 0, "0 vs 16" is
            // FilledIn and "16 vs 0" is Dropped.
            case Leeway::FilledIn: covers = d.Ours == initial; break;
            case Leeway::Dropped: covers = d.Theirs == initial; break;
            case Leeway::SameTile: covers = meaning == Meaning::Tile && meaningA == meaningB; break;
            case Leeway::SameFile: covers = meaning == Meaning::File && meaningA == meaningB; break;
            case Leeway::SameNumber: covers = meaning == Meaning::Number && meaningA == meaningB; break;
            // Both patterns have to match. One left at its default is empty and matches only an
            // empty text, so a Matching rule needs to set both.
            case Leeway::Matching: covers = GlobMatches(rule.Ours, d.Ours) && GlobMatches(rule.Theirs, d.Theirs); break;
            }
            if (covers)
                return &rule;
        }
        return nullptr;
    }

    template <typename T, typename F>
    void List(std::string_view name, const std::vector<T>& a, const std::vector<T>& b, F&& each)
    {
        Segment s(*this, name);
        // Reported under the list's own path, as in "Layers: 3 vs 2", before the elements.
        Field("", a.size(), b.size(), std::size_t{0});
        // Runs to the longer length and passes null for the side that has run out. Pairing is by
        // position, so an element inserted in the middle shifts the pairing of those after it.
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            Segment index(*this, "[" + std::to_string(i) + "]");
            each(i < a.size() ? &a[i] : nullptr, i < b.size() ? &b[i] : nullptr);
        }
    }

    // A list that is a set: elements are paired by key (the n-th of a repeated key with the n-th).
    template <typename T, typename K, typename F>
    void Keyed(std::string_view name, const std::vector<T>& a, const std::vector<T>& b, K&& key, F&& each)
    {
        Segment s(*this, name);
        // Keeps the order in which keys were first seen, ours and then those only theirs has; the
        // map alone would sort by text and put "id=10" before "id=2".
        std::vector<std::string> order;
        std::map<std::string, std::pair<const T*, const T*>> pairs;
        const auto add = [&](const std::vector<T>& list, bool first) {
            // Counted separately for each side, so the second "a" of ours and the second "a" of
            // theirs both become "a"#2 and meet in one pair.
            std::map<std::string, int> seen;
            for (const T& item : list) {
                std::string k = key(item);
                if (const int n = seen[k]++; n > 0)
                    k += "#" + std::to_string(n + 1);
                // Finds the pair the other side may have made already; a key that only one side
                // has leaves the other pointer null. The pointers refer to the callers' vectors,
                // which must not change during the walk.
                auto [at, added] = pairs.try_emplace(k, nullptr, nullptr);
                if (added)
                    order.push_back(k);
                (first ? at->second.first : at->second.second) = &item;
            }
        };
        add(a, true);
        add(b, false);
        for (const std::string& k : order) {
            Segment element(*this, "[" + k + "]");
            each(pairs[k].first, pairs[k].second);
        }
    }

    void Properties(const std::vector<TProperty>& a, const std::vector<TProperty>& b)
    {
        Keyed(
            "Properties", a, b, [](const TProperty& p) { return Text(p.Name); },
            [&](const TProperty* pa, const TProperty* pb) {
                const TProperty& x = Or(pa);
                const TProperty& y = Or(pb);
                // A value is read as a path or a number only when both sides declare that type;
                // otherwise the texts are compared plainly, and SameFile and SameNumber cannot
                // cover the difference.
                if (x.AType == "file" && y.AType == "file")
                    File("Value", x.Value, y.Value);
                else if (x.AType == "float" && y.AType == "float")
                    NumberField("Value", x.Value, y.Value);
                else
                    Field("Value", x.Value, y.Value, std::string());
                Field("AType", x.AType, y.AType, std::string());
                Field("PropertyType", x.PropertyType, y.PropertyType, std::string());
            });
    }

    // Cells are gids where `gids` says so. Differences of one kind are reported once, with the
    // first cell and how many more there are, so that a layer of renumbered gids is one line.
    void Cells(std::string_view name, const std::vector<int32_t>& a, const std::vector<int32_t>& b, bool gids)
    {
        Segment s(*this, name);
        Field("", a.size(), b.size(), std::size_t{0});
        struct Run {
            Difference First;
            std::size_t Count = 0;
        };
        std::vector<Run> runs; // by allowance; unallowed cells each get a run, up to a few
        constexpr std::size_t ShownUnallowed = 8;
        std::size_t unallowed = 0;
        // Only cells that both lists have are compared; the surplus of the longer one shows in the
        // length difference alone.
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i] == b[i])
                continue;
            Segment index(*this, "[" + std::to_string(i) + "]");
            const std::size_t before = out_.size();
            if (gids)
                Gid("", a[i], b[i]);
            else
                Field("", a[i], b[i], 0);
            // Gid and Field append to out_, and because the two values differ exactly one entry
            // has been added. It is taken back here so that it can be merged with others before
            // being reported.
            Difference d = std::move(out_.back());
            out_.resize(before);
            // Cells are of one kind when the same allowance covers them, compared by its address
            // in the table. Those without an allowance are never merged.
            const auto same = std::find_if(runs.begin(), runs.end(), [&](const Run& r) {
                return r.First.AllowedBy != nullptr && r.First.AllowedBy == d.AllowedBy;
            });
            if (d.AllowedBy && same != runs.end()) {
                ++same->Count;
            } else if (d.AllowedBy || unallowed++ < ShownUnallowed) {
                // The count of unallowed cells goes up only when no allowance exists, because the
                // || stops early otherwise. Eleven such cells give eight entries and, at the end,
                // "3 more cells differ".
                runs.push_back({std::move(d), 1});
            }
        }
        for (Run& r : runs) {
            if (r.Count > 1)
                r.First.Theirs += " (and " + std::to_string(r.Count - 1) + " more cells)";
            out_.push_back(std::move(r.First));
        }
        if (unallowed > ShownUnallowed)
            out_.push_back({path_ + "[...]", std::to_string(unallowed - ShownUnallowed) + " more cells differ", "", nullptr});
    }

    // The cells of the chunks at their map coordinates, whatever chunks hold them; empty ones
    // left out.
    using Placed = std::map<std::pair<int64_t, int64_t>, int32_t>;
    static Placed PlacedCells(const std::vector<TChunk>& chunks)
    {
        Placed cells;
        for (const TChunk& c : chunks) {
            // The width check prevents a division by zero below; a chunk without a positive width
            // contributes no cells.
            for (std::size_t i = 0; i < c.Data.size() && c.Width > 0; ++i) {
                if (c.Data[i] == 0)
                    continue;
                // Turns the index into map coordinates: in a chunk 16 wide at X -16, index 17 lies
                // in column 1 of row 1, so x is -15 and y is one more than the chunk's Y.
                const int64_t x = c.X + static_cast<int64_t>(i % static_cast<std::size_t>(c.Width));
                const int64_t y = c.Y + static_cast<int64_t>(i / static_cast<std::size_t>(c.Width));
                // Keyed with y first so that iteration goes row by row. Where chunks overlap,
                // emplace keeps the cell of the earlier chunk.
                cells.emplace(std::pair{y, x}, c.Data[i]);
            }
        }
        return cells;
    }

    void ChunkCells(const std::vector<TChunk>& a, const std::vector<TChunk>& b)
    {
        const Placed pa = PlacedCells(a), pb = PlacedCells(b);
        std::vector<int32_t> va, vb;
        std::vector<std::pair<int64_t, int64_t>> where;
        auto ia = pa.begin(), ib = pb.begin();
        // Merges two sorted maps into three parallel lists: `where` gives the coordinates of the
        // cells at the same index in `va` and `vb`. A place that only one side fills gets 0 on the
        // other.
        while (ia != pa.end() || ib != pb.end()) {
            if (ib == pb.end() || (ia != pa.end() && ia->first < ib->first)) {
                where.push_back(ia->first), va.push_back(ia->second), vb.push_back(0), ++ia;
            } else if (ia == pa.end() || ib->first < ia->first) {
                where.push_back(ib->first), va.push_back(0), vb.push_back(ib->second), ++ib;
            } else {
                where.push_back(ia->first), va.push_back(ia->second), vb.push_back(ib->second), ++ia, ++ib;
            }
        }
        // Compared as one list, reported by coordinates.
        const std::size_t before = out_.size();
        Cells("Cells", va, vb, true);
        // Starts at `before`, so only the entries just added are renamed. Allowances were matched
        // already, so their patterns see "Cells[5]" and not the coordinates.
        for (std::size_t i = before; i < out_.size(); ++i) {
            std::string& p = out_[i].Path;
            const std::size_t open = p.rfind('[');
            // The summary line's "[...]" holds no index, and stoul would throw on it.
            if (open == std::string::npos || p.compare(open, 5, "[...]") == 0)
                continue;
            // stoul stops at the closing bracket, so "5]" reads as 5. If that cell lies at y 2, x
            // -3, the path ends in "Cells(-3,2)".
            const auto& [y, x] = where[std::stoul(p.substr(open + 1))];
            p = p.substr(0, open) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }

    void Data(const TData& a, const TData& b, bool gids)
    {
        Segment s(*this, "Data");
        Field("Encoding", a.Encoding, b.Encoding, TEncodingType::etNone);
        Field("Compression", a.Compression, b.Compression, TCompressionType::ctNone);
        Cells("Data", a.Data, b.Data, gids);
        // Chunks are compared here as stored, and their cells again by position below. A changed
        // cell can thus appear under both "Chunks[n].Data" and "Chunks.Cells", and an allowance
        // has to match each path it is meant for.
        List("Chunks", a.Chunks, b.Chunks, [&](const TChunk* ca, const TChunk* cb) {
            const TChunk& x = Or(ca);
            const TChunk& y = Or(cb);
            Field("X", x.X, y.X, 0);
            Field("Y", x.Y, y.Y, 0);
            Field("Width", x.Width, y.Width, 0);
            Field("Height", x.Height, y.Height, 0);
            Cells("Data", x.Data, y.Data, gids);
        });
        if (!a.Chunks.empty() || !b.Chunks.empty()) {
            Segment chunks(*this, "Chunks");
            ChunkCells(a.Chunks, b.Chunks);
        }
    }

    void Image(const TImage& a, const TImage& b)
    {
        Segment s(*this, "Image");
        Field("Format", a.Format, b.Format, std::string());
        File("Source", a.Source, b.Source);
        Field("Trans", a.Trans, b.Trans, 0u);
        Field("Width", a.Width, b.Width, 0);
        Field("Height", a.Height, b.Height, 0);
        // An image's data is not made of gids, so its values are compared as plain numbers and
        // SameTile does not apply.
        Data(a.Data, b.Data, false);
    }

    // A member named Text would hide the free Text overloads that Field and File call from inside
    // this class.
    void TextOf(const TText& a, const TText& b)
    {
        Segment s(*this, "Text");
        const TText& i = Initial<TText>();
        FIELD(Text);
        FIELD(FontFamily);
        FIELD(PixelSize);
        FIELD(Wrap);
        FIELD(Color);
        FIELD(Bold);
        FIELD(Italic);
        FIELD(Underline);
        FIELD(Strikeout);
        FIELD(Kerning);
        FIELD(HAlign);
        FIELD(VAlign);
    }

    void Object(const TTiledObject* pa, const TTiledObject* pb)
    {
        const TTiledObject& a = Or(pa);
        const TTiledObject& b = Or(pb);
        const TTiledObject& i = Initial<TTiledObject>();
        FIELD(Id);
        FIELD(Name);
        FIELD(Type_);
        FIELD(X);
        FIELD(Y);
        FIELD(Width);
        FIELD(Height);
        FIELD(Rotation);
        // Goes through Gid instead of FIELD so that an object's tile can be covered by SameTile,
        // as a cell can.
        Gid("GId", a.GId, b.GId);
        FIELD(Visible);
        Properties(a.Properties, b.Properties);
        List("Points", a.Points, b.Points, [&](const TPoint2f* x, const TPoint2f* y) {
            Field("X", Or(x).X, Or(y).X, 0.0f);
            Field("Y", Or(x).Y, Or(y).Y, 0.0f);
        });
        FIELD(Primitive);
        Image(a.Image, b.Image);
        File("Template", a.Template, b.Template);
        TextOf(a.Text, b.Text);
    }

    void Layer(const TLayer* pa, const TLayer* pb)
    {
        const TLayer& a = Or(pa);
        const TLayer& b = Or(pb);
        const TLayer& i = Initial<TLayer>();
        FIELD(Name);
        FIELD(Opacity);
        FIELD(Visible);
        FIELD(OffsetX);
        FIELD(OffsetY);
        Properties(a.Properties, b.Properties);
        // A layer's cells are gids, which lets one SameTile allowance gather a whole renumbered
        // layer into one entry.
        Data(a.Data, b.Data, true);
        FIELD(IsLayerAnObjectGroup);
        FIELD(Color);
        FIELD(X);
        FIELD(Y);
        FIELD(Width);
        FIELD(Height);
        FIELD(DrawOrder);
        List("Objects", a.Objects, b.Objects, [&](const TTiledObject* x, const TTiledObject* y) { Object(x, y); });
        FIELD(LayerType);
        Image(a.Image, b.Image);
        FIELD(Id);
        FIELD(Class);
        FIELD(TintColor);
        FIELD(ParallaxX);
        FIELD(ParallaxY);
        FIELD(Locked);
        FIELD(ExactOffsetX);
        FIELD(ExactOffsetY);
        FIELD(Parent);
        FIELD(IsTileCollisionGroup);
        FIELD(RepeatX);
        FIELD(RepeatY);
    }

    // The id is not compared, because Tileset pairs tiles by it and it already stands in the path,
    // as in "Tiles[id=7]".
    void Tile(const TTile* pa, const TTile* pb)
    {
        const TTile& a = Or(pa);
        const TTile& b = Or(pb);
        const TTile& i = Initial<TTile>();
        FIELD(Terrain);
        FIELD(Probability);
        Properties(a.Properties, b.Properties);
        Image(a.Image, b.Image);
        // Leads back into Layer and from there to Object. Paths found there resolve from the
        // tileset's folder, since Tileset's FolderScope is still in force.
        List("ObjectGroup", a.ObjectGroup, b.ObjectGroup, [&](const TLayer* x, const TLayer* y) { Layer(x, y); });
        List("Animation", a.Animation, b.Animation, [&](const TFrame* x, const TFrame* y) {
            Field("TileId", Or(x).TileId, Or(y).TileId, 0);
            Field("Duration", Or(x).Duration, Or(y).Duration, 0);
        });
        FIELD(Type_);
        FIELD(ImageRect);
    }

    void WangSet(const TWangSet* pa, const TWangSet* pb)
    {
        const TWangSet& a = Or(pa);
        const TWangSet& b = Or(pb);
        const TWangSet& i = Initial<TWangSet>();
        FIELD(Name);
        FIELD(Class);
        FIELD(Type);
        FIELD(Tile);
        Properties(a.Properties, b.Properties);
        List("Colors", a.Colors, b.Colors, [&](const TWangColor* x, const TWangColor* y) {
            // Spelled out because FIELD expands to `a`, `b` and `i`, which in this lambda are
            // still the enclosing Wang sets.
            const TWangColor& c = Or(x);
            const TWangColor& d = Or(y);
            const TWangColor& ci = Initial<TWangColor>();
            Field("Name", c.Name, d.Name, ci.Name);
            Field("Class", c.Class, d.Class, ci.Class);
            Field("Color", c.Color, d.Color, ci.Color);
            Field("Tile", c.Tile, d.Tile, ci.Tile);
            Field("Probability", c.Probability, d.Probability, ci.Probability);
            Properties(c.Properties, d.Properties);
        });
        List("WangTiles", a.WangTiles, b.WangTiles, [&](const TWangTile* x, const TWangTile* y) {
            Field("TileId", Or(x).TileId, Or(y).TileId, 0);
            Field("WangId", Or(x).WangId, Or(y).WangId, std::array<uint8_t, 8>{});
        });
    }

    void Tileset(const TTileset* pa, const TTileset* pb)
    {
        const TTileset& a = Or(pa);
        const TTileset& b = Or(pb);
        const TTileset& i = Initial<TTileset>();
        FIELD(FirstGID);
        // Has to come before the FolderScope: a tileset's own path starts from the map's folder,
        // while the images, templates and file properties after it start from the tileset's.
        File("Source", a.Source, b.Source);
        FolderScope folder(*this, a, b);
        FIELD(Name);
        FIELD(TileWidth);
        FIELD(TileHeight);
        FIELD(Spacing);
        FIELD(Margin);
        FIELD(TileCount);
        FIELD(Columns);
        FIELD(TileOffset);
        Properties(a.Properties, b.Properties);
        Image(a.Image, b.Image);
        // Paired by id instead of position, so a tile that one side leaves out does not shift the
        // comparison of the others.
        Keyed(
            "Tiles", a.Tiles, b.Tiles, [](const TTile& t) { return "id=" + std::to_string(t.Id); },
            [&](const TTile* x, const TTile* y) { Tile(x, y); });
        List("TerrainTypes", a.TerrainTypes, b.TerrainTypes, [&](const TTerrain* x, const TTerrain* y) {
            Field("Name", Or(x).Name, Or(y).Name, std::string());
            Field("Tile", Or(x).Tile, Or(y).Tile, 0);
            Properties(Or(x).Properties, Or(y).Properties);
        });
        FIELD(Class);
        FIELD(ObjectAlignment);
        FIELD(TileRenderSize);
        FIELD(FillMode);
        Field("Grid.Orientation", a.Grid.Orientation, b.Grid.Orientation, i.Grid.Orientation);
        Field("Grid.Width", a.Grid.Width, b.Grid.Width, i.Grid.Width);
        Field("Grid.Height", a.Grid.Height, b.Grid.Height, i.Grid.Height);
        Field("Transformations.HFlip", a.Transformations.HFlip, b.Transformations.HFlip, false);
        Field("Transformations.VFlip", a.Transformations.VFlip, b.Transformations.VFlip, false);
        Field("Transformations.Rotate", a.Transformations.Rotate, b.Transformations.Rotate, false);
        Field("Transformations.PreferUntransformed", a.Transformations.PreferUntransformed,
              b.Transformations.PreferUntransformed, false);
        List("WangSets", a.WangSets, b.WangSets, [&](const TWangSet* x, const TWangSet* y) { WangSet(x, y); });
    }

    Side a_, b_;
    std::span<const Allowance> allowed_;
    std::vector<Difference>& out_;
    // Empty at the top level and copied into each Difference, so later changes do not reach
    // entries already reported.
    std::string path_;
};

#undef FIELD

} // namespace

// The AllowedBy pointers in the result point into `allowed`, so the caller's table must outlive
// the returned list.
std::vector<Difference> CompareModels(const TTiledMap& ours, const TTiledMap& theirs, std::span<const Allowance> allowed)
{
    std::vector<Difference> out;
    Walker(ours, theirs, allowed, out).Map();
    return out;
}

} // namespace testsupport
