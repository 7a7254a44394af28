/*
 * Writes a map of two CSV cells to a scratch folder, loads it and checks that its one layer holds
 * them.
 */
#include "testsupport/Folders.hpp"
#include "tiled/Map.hpp"

#include <gtest/gtest.h>

TEST(Smoke, LoadsMinimalMap)
{
    testsupport::ScratchDir dir;
    const std::string file = dir.Write("m.tmx", R"(<map width="2" height="1"><layer><data encoding="csv">1,2</data></layer></map>)");
    tiled::TTiledMap map;
    map.LoadFromTMX(file);
    ASSERT_EQ(map.Layers().size(), 1u);
    EXPECT_EQ(map.Layers()[0].Data.Data, (std::vector<int32_t>{1, 2}));
}
