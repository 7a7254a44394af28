#include "render/LayerSelection.hpp"

#include "tiled/Utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <locale.h>
#include <string_view>
#include <wctype.h>

namespace tiled {

namespace {

// The next character of UTF-8 text at `at`, which moves past it; bytes that make no well-formed
// character are a value no character has.
uint32_t NextCharacter(std::string_view text, std::size_t& at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const TUtf8Character character = NextUtf8Character(p, text.size() - at);
    at += character.Length;
    return character.Valid ? character.Code : 0x110000u + p[0];
}

// The character as the Tiled editor compares layer names (Qt's case-insensitive comparison, by
// case folding): lower case of its upper case, so that a final sigma is a sigma, whatever the
// process's own locale.
uint32_t Folded(uint32_t c)
{
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (c >= 0x110000u || unicode == static_cast<locale_t>(0))
        return c;
    const auto w = static_cast<wint_t>(c);
    return static_cast<uint32_t>(towlower_l(towupper_l(w, unicode), unicode));
}

// Layer names are compared as the editor's tmxrasterizer compares them: without regard to case.
bool SameName(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (Folded(NextCharacter(a, i)) != Folded(NextCharacter(b, j)))
            return false;
    return i == a.size() && j == b.size();
}

bool Named(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

// Whether the layer or a group above it is named. A parent that names no earlier layer counts as
// none.
bool NamedWithGroups(const std::vector<TLayer>& layers, std::size_t index, const std::vector<std::string>& names)
{
    for (std::size_t at = index, steps = 0; steps <= layers.size(); ++steps) {
        if (Named(names, layers[at].Name))
            return true;
        const int32_t parent = layers[at].Parent;
        if (parent < 0 || static_cast<std::size_t>(parent) >= at)
            return false;
        at = static_cast<std::size_t>(parent);
    }
    return false;
}

} // namespace

TLayerVisibility VisibilityFor(const TTiledMap& map, const TLayerChoice& choice)
{
    const std::vector<TLayer>& layers = map.Layers();
    TLayerVisibility visibility(layers.size(), choice.IgnoreVisibility ? TLayerShow::Shown : TLayerShow::FromFile);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A group is drawn by what it holds: choosing what is shown leaves groups as they are.
        const bool notShown = !choice.Shown.empty() && layers[i].LayerType != TLayerType::ltGroup &&
                              !NamedWithGroups(layers, i, choice.Shown);
        if (notShown || Named(choice.Hidden, layers[i].Name))
            visibility[i] = TLayerShow::Hidden;
    }
    return visibility;
}

std::vector<std::string> UnknownLayerNames(const TTiledMap& map, const TLayerChoice& choice)
{
    std::vector<std::string> unknown;
    for (const std::vector<std::string>* names : {&choice.Hidden, &choice.Shown}) {
        for (const std::string& name : *names) {
            const bool known = std::any_of(map.Layers().begin(), map.Layers().end(),
                                           [&](const TLayer& l) { return SameName(l.Name, name) && !l.IsTileCollisionGroup; });
            if (!known && std::find(unknown.begin(), unknown.end(), name) == unknown.end())
                unknown.push_back(name);
        }
    }
    return unknown;
}

} // namespace tiled
