/*
 * Turns tmxrender's command line into a request that holds either complete arguments, a call for
 * help, or an error message. The parser looks for --help first, then reads options and the two
 * file names in any order, and last checks what can only be judged once all are known. It prints
 * nothing and reports bad input through the request's Error; the usage and help texts are built
 * here too, for the caller to show.
 */
#include "tools/RenderOptions.hpp"

#include <charconv>
#include <limits>

namespace tools {

namespace {

// The help text and the --scale error message spell this limit out as 64, so all three change
// together.
constexpr int32_t LargestScale = 64;

// A whole number written in decimal digits alone, within [low, high].
std::optional<int64_t> WholeNumber(const std::string& text, int64_t low, int64_t high)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a leading minus, so without this test "-0" would pass as 0. Empty text is
    // refused before front() is called on it.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit: "12px" yields 12 with at on the p,
    // and at != end refuses it. A number too large for int64_t comes back as an error.
    if (error != std::errc() || at != end || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::string RenderUsage()
{
    return "usage: tmxrender MAP OUT.png [--asset-root DIR] [--like-viewer] [--hide-layer NAME]... "
           "[--show-layer NAME]... [--ignore-visibility] [--advance-animations MS] [--scale N] [--objects] [--help]";
}

std::string RenderHelp()
{
    return RenderUsage() + "\n\n"
           "Draws the map (TMX or JSON) as the Tiled editor draws it and writes a PNG picture.\n\n"
           "  --asset-root DIR         look for images under DIR first (default: the map's folder)\n"
           "  --like-viewer            draw as the viewer's map control does instead\n"
           "  --hide-layer NAME        leave out the layers of that name; a group's name leaves out\n"
           "                           the group and all it holds (repeatable)\n"
           "  --show-layer NAME        draw only the layers of the names given, and all that named\n"
           "                           groups hold (repeatable)\n"
           "  --ignore-visibility      draw hidden layers too\n"
           "  --advance-animations MS  show animated tiles MS milliseconds on from their first frame\n"
           "  --scale N                draw each pixel as N x N pixels (a whole number, 1 to 64)\n"
           "  --objects                outline the object groups' shapes too\n"
           "  --help                   show this and stop\n";
}

// Arguments is filled only on the last path, so a request with Help or Error set carries none.
TRenderRequest ParseRenderArguments(int argc, const char* const* argv)
{
    TRenderRequest request;
    TRenderArguments args;
    // Counts the arguments that are not options: the first becomes Map, the second Output, and a
    // third is refused.
    int positional = 0;
    // Noted here and judged after the loop, so that the clash with --like-viewer is found in
    // whichever order the options come.
    bool drawsLikeTiledOnly = false;
    const auto fail = [&](std::string message) {
        request.Error = std::move(message);
        return request;
    };
    // A pass of its own, so that --help wins over any mistake elsewhere on the line, even where it
    // stands as another option's value.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            request.Help = true;
            return request;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--asset-root" || arg == "--hide-layer" || arg == "--show-layer" ||
                                arg == "--advance-animations" || arg == "--scale";
        if (takesValue && i + 1 >= argc)
            return fail(arg + " needs a value");
        // The next argument is taken as the value even if it starts with dashes, so a layer named
        // "--x" can be given. Advancing i keeps it from being read again as an option.
        const std::string value = takesValue ? argv[++i] : std::string();
        if (arg == "--asset-root") {
            args.AssetRoot = value;
        } else if (arg == "--like-viewer") {
            args.LikeViewer = true;
        } else if (arg == "--hide-layer") {
            args.Layers.Hidden.push_back(value);
        } else if (arg == "--show-layer") {
            args.Layers.Shown.push_back(value);
        } else if (arg == "--ignore-visibility") {
            args.Layers.IgnoreVisibility = true;
        } else if (arg == "--advance-animations") {
            // The upper bound is the type's own, so only negative, malformed or overflowing text
            // is refused.
            const std::optional<int64_t> ms = WholeNumber(value, 0, std::numeric_limits<int64_t>::max());
            if (!ms)
                return fail("--advance-animations takes a whole number of milliseconds, not \"" + value + "\"");
            args.Time = *ms;
            drawsLikeTiledOnly = true;
        } else if (arg == "--scale") {
            const std::optional<int64_t> scale = WholeNumber(value, 1, LargestScale);
            if (!scale)
                return fail("--scale takes a whole number from 1 to 64, not \"" + value + "\"");
            args.Scale = static_cast<int32_t>(*scale);
        } else if (arg == "--objects") {
            args.Shapes = true;
            drawsLikeTiledOnly = true;
        } else if (arg.starts_with("--")) {
            return fail("unknown option " + arg);
        } else if (positional == 2) {
            return fail("one map and one picture, not also \"" + arg + "\"");
        } else {
            (positional++ == 0 ? args.Map : args.Output) = arg;
        }
    }
    if (positional != 2)
        return fail(positional == 0 ? "no map given" : "no picture to write given");
    if (args.LikeViewer && drawsLikeTiledOnly)
        return fail("--objects and --advance-animations draw as the Tiled editor does, not with --like-viewer");
    // Must come before args is moved into the request on the next line.
    args.Format = tiled::DetectMapFormat(args.Map);
    request.Arguments = std::move(args);
    return request;
}

} // namespace tools
