// A map: the input is the map file, TMX for fuzz_tmx and JSON for fuzz_json (built with
// FUZZ_JSON_MAP). It lies in a copy of the project's test data, so that the tilesets and templates
// our maps name, in either format, and their images are there to be read and drawn (the seeds of
// maps in other folders name them from realistic/); the map control reads a .tmj file with
// LoadFromJSON.
#include "fuzz/FuzzSupport.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

#ifdef FUZZ_JSON_MAP
constexpr const char* InputName = "realistic/input.tmj";
#else
constexpr const char* InputName = "realistic/input.tmx";
#endif

void CopyTestDataOnce()
{
    static const bool copied = [] {
        fuzzing::CopyTestData(".tsx", false);
        fuzzing::CopyTestData(".tsj", false);
        fuzzing::CopyTestData(".tx", false);
        fuzzing::CopyTestData(".tj", false);
        fuzzing::CopyTestData(".png", false);
        return true;
    }();
    (void)copied;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CopyTestDataOnce();
    fuzzing::LoadDumpAndDraw(fuzzing::WriteFile(InputName, std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
