#include "tiled/FormatRules.hpp"

namespace tiled {

std::string GroupDepthError()
{
    return "Group layers are nested deeper than " + std::to_string(MaxGroupDepth) + " levels";
}

} // namespace tiled
