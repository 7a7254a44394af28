#pragma once
// Two models of one map compared field by field: every field of the map, its tilesets, tiles,
// layers, objects and properties. Each difference is reported with its path from the map
// (`Layers[3].Objects[2].Width: 16 vs 0`) and checked against a list of allowed ones, each with
// its reason, so that a test states in one table every way two readings may differ.
//
// Lists are compared element by element in order, their lengths first, except where a list is a
// set keyed by name or id (properties by name, tiles by id): an element that one side lacks is
// compared with a record at its initial values. Cell lists are compared cell by cell, and the
// cells of an infinite map's chunks also by map coordinates, whatever chunks hold them.

#include "tiled/Map.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// How two values at a field may differ.
enum class Leeway {
    AnyValue,
    // Ours is the field's initial value: the other reading filled it in.
    FilledIn,
    // Theirs is the field's initial value: the other reading lost it.
    Dropped,
    // Gids (cells, tile objects) that name the same tile: the same tileset (by its place in the
    // list), the same local id and the same flags.
    SameTile,
    // Relative paths (images, templates, file properties) that name the same file, each taken
    // from the folder of the file that holds it.
    SameFile,
    // Float property values, written differently, that read as the same number.
    SameNumber,
    // Ours, as printed, matches the allowance's `Ours` and theirs its `Theirs` (patterns like
    // `Path`'s).
    Matching,
};

// A field whose path matches `Path` ('*' stands for any run of characters, dots and brackets
// included) may differ as `How` says, for `Reason`.
struct Allowance {
    std::string_view Path;
    Leeway How;
    std::string_view Reason;
    std::string_view Ours = {};
    std::string_view Theirs = {};
};

struct Difference {
    std::string Path;
    std::string Ours;
    std::string Theirs;
    // The first allowance that covers the difference; null when none does.
    const Allowance* AllowedBy = nullptr;
};

// "Path: ours vs theirs", and the reason where an allowance covers it.
std::string ToString(const Difference& difference);

// Every field where the two models differ, in the order of the walk.
std::vector<Difference> CompareModels(const tiled::TTiledMap& ours, const tiled::TTiledMap& theirs,
                                      std::span<const Allowance> allowed);

// `text` matches `pattern`, in which '*' stands for any run of characters.
bool GlobMatches(std::string_view pattern, std::string_view text);

} // namespace testsupport
