#pragma once
// tmxrender's command line: the map, the picture to write, and the options Tiled's tmxrasterizer
// users know.

#include "render/LayerSelection.hpp"
#include "tiled/MapFormat.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

struct TRenderArguments {
    std::string Map;
    tiled::TMapFormat Format = tiled::TMapFormat::mfTMX;
    std::string Output;
    std::optional<std::string> AssetRoot;
    bool LikeViewer = false;
    tiled::TLayerChoice Layers;
    // The time animated tiles are shown at, in milliseconds.
    int64_t Time = 0;
    // Each picture pixel becomes Scale x Scale pixels.
    int32_t Scale = 1;
    // Shapes outlined too.
    bool Shapes = false;
};

// What the command line asks: a picture, the help, or nothing, for the reason given.
struct TRenderRequest {
    std::optional<TRenderArguments> Arguments;
    bool Help = false;
    std::string Error;
};

TRenderRequest ParseRenderArguments(int argc, const char* const* argv);

// One line: how the tool is called.
std::string RenderUsage();
// The usage and what each option does.
std::string RenderHelp();

} // namespace tools
