// Map loading against its floor: TTiledMap::LoadFromTMX and LoadFromJSON next to the least work
// that reads the same file with the best building blocks. Goals: Load at most 0.7 x Floor for
// every TMX encoding and for JSON arrays at 512 x 512 cells a layer, at most 1.1 x for the
// compressed maps of 16 x 16, and a peak heap while loading of at most the file size plus 1.5 x
// the decoded cell bytes; instructions, counted by bench/callgrind_load.sh, are what the goals
// are measured in.
//
//   load_bench [--realmaps=DIR] [--scale] [--repetitions=N] [Google Benchmark flags]
//   load_bench --write-maps=DIR [--scale]
//   load_bench --load-once=FILE | --floor-once=FILE
//
// The maps are generated into a temporary folder at start-up, their tile layers at 16 x 16 and
// 512 x 512 cells (and 2048 x 2048 with --scale); the JSON maps (json-*) are the JSON twins of
// TMX maps of the same cells, as the editor saves them, and their rows also compare LoadFromJSON
// with LoadFromTMX of the twin ("vs TMX"). With --realmaps every *.tmx below DIR gets a Load row
// too (no floor: those maps use every feature of the reader).
//
// Each case is one benchmark that loads the map and runs the floor by turns, each timed on its
// own, so that both see the same state of the shared machine; the least CPU time of each over
// the run is kept. The map document and the floor are made once and kept from one load to the
// next, as a viewer keeps its map.
//
// --write-maps writes the generated maps into DIR and stops; --load-once and --floor-once load
// one such map once after a first load that warms them up, and stop, for counting the
// instructions of that second load with callgrind (bench/callgrind_load.sh).

#include "BenchFloor.hpp"
#include "BenchMaps.hpp"
#include "HeapCounter.hpp"
#include "JsonFloor.hpp"

#include "testsupport/Folders.hpp"
#include "testsupport/JsonTwin.hpp"
#include "testsupport/OpenCounter.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int SmallLayerSize = 16;
constexpr int LayerSize = 512;
constexpr int ScaleLayerSize = 2048;
constexpr std::string_view ObjectMapName = "objects";
constexpr int ElementLayerSize = 128;
constexpr int ObjectCount = 2000;
constexpr int TileCount = 1000;
constexpr int DefaultRepetitions = 5;
constexpr double CellBytesFactor = 1.5;
constexpr int GroupDepth = 500;
constexpr int TemplateInstances = 100000;
constexpr int TemplateCount = 10;

// The floors, made once: each keeps its decompressors (and the JSON floor its parser) for every
// load after its first.
struct Floors {
    benchfloor::TmxFloor tmx;
    jsonfloor::JsonFloor json;
};

struct LoadCase {
    std::string name;
    std::string path;
    tiled::TMapFormat format = tiled::TMapFormat::mfTMX;
    std::string tmxTwin; // a JSON map's TMX case of the same cells
    std::size_t fileSize = 0;
    std::function<void(Floors&, const std::string&)> floor; // empty when the case has no floor
    bool budgeted = false; // the memory budget applies to tile layer maps
    std::size_t cells = 0;                          // of all tile layers, for the time per cell
    std::size_t cellBytes = 0;
    std::size_t peakBytes = 0;
    std::size_t floorPeakBytes = 0;
    double loadMs = 0.0;
    double floorMs = 0.0;
    double tmxMs = 0.0;
};

using benchfloor::Layers;

std::size_t CellBytesOf(const tiled::TTiledMap& map)
{
    std::size_t cells = 0;
    for (const tiled::TLayer& layer : map.Layers())
        cells += layer.Data.Data.size();
    return cells * sizeof(int32_t);
}

// ------------------------------------------------------------------------------------------------
// The reader and the floor must agree, or the comparison means nothing.

void Require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error("load_bench: " + what);
}

void CheckTileLayers(const LoadCase& c, int size, const Layers& floor)
{
    tiled::TTiledMap map;
    tiled::LoadMap(map, c.path, c.format);
    Require(map.Layers().size() == 4 && floor.size() == 4, c.name + ": layer count");
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint32_t> expected = benchmaps::MakeLayerCells(i, size, size);
        const std::vector<int32_t>& loaded = map.Layers()[static_cast<std::size_t>(i)].Data.Data;
        Require(floor[static_cast<std::size_t>(i)] == expected, c.name + ": floor cells differ from the generated ones");
        Require(std::equal(loaded.begin(), loaded.end(), expected.begin(), expected.end(),
                           [](int32_t a, uint32_t b) { return static_cast<uint32_t>(a) == b; }),
                c.name + ": loaded cells differ from the generated ones");
    }
}

void CheckObjectMap(const LoadCase& c)
{
    tiled::TTiledMap map;
    map.LoadFromTMX(c.path);
    const benchfloor::ObjectMap floor = benchfloor::LoadObjectMap(c.path);
    Require(map.Tilesets().size() == 1 && map.Tilesets()[0].Tiles.size() == floor.tiles.size() &&
                floor.tiles.size() == TileCount,
            c.name + ": tile count");
    for (std::size_t i = 0; i < floor.tiles.size(); ++i) {
        const tiled::TTile& tile = map.Tilesets()[0].Tiles[i];
        Require(tile.Id == floor.tiles[i].id && tile.Animation.size() == floor.tiles[i].frames.size() &&
                    tile.Properties.size() == 3,
                c.name + ": tile " + std::to_string(i));
    }
    std::size_t index = 0;
    for (const tiled::TLayer& layer : map.Layers()) {
        for (const tiled::TTiledObject& object : layer.Objects) {
            Require(index < floor.objects.size(), c.name + ": object count");
            const benchfloor::Object& expected = floor.objects[index++];
            Require(object.Id == expected.id && object.X == expected.x && object.Y == expected.y &&
                        object.Rotation == expected.rotation && object.Points.size() == 8 &&
                        expected.points.size() == 8,
                    c.name + ": object " + std::to_string(expected.id));
            for (std::size_t p = 0; p < 8; ++p) {
                Require(object.Points[p].X == expected.points[p].x && object.Points[p].Y == expected.points[p].y,
                        c.name + ": points of object " + std::to_string(expected.id));
            }
        }
    }
    Require(index == ObjectCount, c.name + ": object count");
}

// ------------------------------------------------------------------------------------------------

struct TileLayerCase {
    const char* name;
    benchmaps::Encoding encoding;
    int size;
};

void CheckGroupMap(const LoadCase& c, int depth)
{
    tiled::TTiledMap map;
    map.LoadFromTMX(c.path);
    const std::vector<tiled::TLayer>& layers = map.Layers();
    Require(layers.size() == 2 * static_cast<std::size_t>(depth), c.name + ": a group and a layer each level");
    Require(layers.back().Parent == static_cast<int32_t>(layers.size()) - 2, c.name + ": the last layer's group");
}

// Every instance merged, and each template file opened once in the load.
void CheckTemplateMap(const LoadCase& c, int instances, const testsupport::ScratchDir& folder)
{
    std::vector<std::unique_ptr<testsupport::OpenCounter>> counters;
    for (int i = 0; i < TemplateCount; ++i) {
        counters.push_back(std::make_unique<testsupport::OpenCounter>(
            (folder.Path() / ("tpl/t" + std::to_string(i) + ".tx")).string()));
        Require(counters.back()->Watching(), c.name + ": watching the template files");
    }
    tiled::TTiledMap map;
    map.LoadFromTMX(c.path);
    for (const auto& counter : counters)
        Require(counter->Opens() == 1, c.name + ": each template file read once");
    const std::vector<tiled::TTiledObject>& objects = map.Layers().at(0).Objects;
    Require(objects.size() == static_cast<std::size_t>(instances), c.name + ": every instance");
    Require(objects[1].Name == "shape1" && objects[1].Points.size() == 3, c.name + ": a shape taken from its template");
    Require(objects[2].GId == 3 && objects[2].Width == 16.0f, c.name + ": a tile taken from its template");
    Require(objects[0].Name == "own1" && objects[0].Width == 8.0f && objects[0].Properties.size() == 2,
            c.name + ": what an instance gives kept");
    Require(map.Tilesets().size() == 1, c.name + ": the map's own tileset used");
}

// Each tile layer encoding at every size, and the element form at one.
std::vector<TileLayerCase> TileLayerCases(bool scale)
{
    using benchmaps::Encoding;
    std::vector<TileLayerCase> cases;
    for (const int size : {SmallLayerSize, LayerSize, ScaleLayerSize}) {
        if (size == ScaleLayerSize && !scale)
            continue;
        for (const auto& [name, encoding] : {std::pair{"csv", Encoding::Csv}, std::pair{"base64", Encoding::Base64},
                                             std::pair{"zlib", Encoding::Base64Zlib},
                                             std::pair{"gzip", Encoding::Base64Gzip},
                                             std::pair{"zstd", Encoding::Base64Zstd}})
            cases.push_back({name, encoding, size});
    }
    cases.push_back({"elements", Encoding::Elements, ElementLayerSize});
    return cases;
}

// The editor writes CSV cells as an array of numbers; other encodings as one Base64 string.
std::vector<TileLayerCase> JsonCases(bool scale)
{
    using benchmaps::Encoding;
    std::vector<TileLayerCase> cases;
    for (const int size : {SmallLayerSize, LayerSize, ScaleLayerSize}) {
        if (size == ScaleLayerSize && !scale)
            continue;
        for (const auto& [name, encoding] : {std::pair{"json-array", Encoding::Csv},
                                             std::pair{"json-base64", Encoding::Base64},
                                             std::pair{"json-zlib", Encoding::Base64Zlib}})
            cases.push_back({name, encoding, size});
    }
    return cases;
}

// The TMX case of the same cells as a JSON case.
std::string TmxTwinName(const TileLayerCase& json);

std::string CaseName(const TileLayerCase& t)
{
    return t.size == LayerSize || t.size == ElementLayerSize ? std::string(t.name)
                                                              : std::string(t.name) + "@" + std::to_string(t.size);
}

std::string TmxTwinName(const TileLayerCase& json)
{
    for (const TileLayerCase& t : TileLayerCases(true)) {
        if (t.encoding == json.encoding && t.size == json.size)
            return CaseName(t);
    }
    throw std::logic_error(std::string("no TMX twin for ") + json.name);
}

std::string TileLayerMap(const TileLayerCase& t) { return benchmaps::MakeTileLayerMap(t.size, t.encoding); }
std::string JsonMap(const TileLayerCase& t) { return testsupport::TmxToJson(TileLayerMap(t)); }

std::vector<LoadCase> GenerateCases(const testsupport::ScratchDir& folder, Floors& floors, bool scale)
{
    std::vector<LoadCase> cases;
    for (const TileLayerCase& t : TileLayerCases(scale)) {
        LoadCase& c = cases.emplace_back();
        c.name = CaseName(t);
        c.path = folder.Write(c.name + ".tmx", TileLayerMap(t));
        c.floor = [](Floors& f, const std::string& path) { benchmark::DoNotOptimize(f.tmx.LoadLayerCells(path)); };
        c.budgeted = true;
        c.cells = 4 * static_cast<std::size_t>(t.size) * static_cast<std::size_t>(t.size);
        CheckTileLayers(c, t.size, floors.tmx.LoadLayerCells(c.path));
    }
    for (const TileLayerCase& t : JsonCases(scale)) {
        LoadCase& c = cases.emplace_back();
        c.name = CaseName(t);
        c.path = folder.Write(c.name + ".tmj", JsonMap(t));
        c.format = tiled::TMapFormat::mfJSON;
        c.tmxTwin = TmxTwinName(t);
        c.floor = [](Floors& f, const std::string& path) { benchmark::DoNotOptimize(f.json.LoadLayerCells(path)); };
        c.budgeted = true;
        c.cells = 4 * static_cast<std::size_t>(t.size) * static_cast<std::size_t>(t.size);
        CheckTileLayers(c, t.size, floors.json.LoadLayerCells(c.path));
    }
    LoadCase& objects = cases.emplace_back();
    objects.name = ObjectMapName;
    objects.path = folder.Write(std::string(ObjectMapName) + ".tmx", benchmaps::MakeObjectMap(ObjectCount, TileCount));
    objects.floor = [](Floors&, const std::string& path) { benchmark::DoNotOptimize(benchfloor::LoadObjectMap(path)); };
    CheckObjectMap(objects);
    // Deep groups and many template instances, each at two sizes: linear time shows as twice the
    // time for twice the size.
    for (const int depth : {GroupDepth / 2, GroupDepth}) {
        LoadCase& c = cases.emplace_back();
        c.name = "groups-" + std::to_string(depth);
        c.path = folder.Write(c.name + ".tmx", benchmaps::MakeNestedGroupsMap(depth));
        CheckGroupMap(c, depth);
    }
    for (const auto& [name, text] : benchmaps::MakeTemplateFiles(TemplateCount))
        folder.Write(name, text);
    for (const int instances : {TemplateInstances / 2, TemplateInstances}) {
        LoadCase& c = cases.emplace_back();
        c.name = "templates-" + std::to_string(instances);
        c.path = folder.Write(c.name + ".tmx", benchmaps::MakeTemplateMap(instances, TemplateCount));
        CheckTemplateMap(c, instances, folder);
    }
    return cases;
}

// The maps of the table, as files in `folder`, for the one-load runs.
void WriteMaps(const std::string& folder, bool scale)
{
    fs::create_directories(folder);
    for (const TileLayerCase& t : TileLayerCases(scale))
        std::ofstream(fs::path(folder) / (CaseName(t) + ".tmx"), std::ios::binary) << TileLayerMap(t);
    for (const TileLayerCase& t : JsonCases(scale))
        std::ofstream(fs::path(folder) / (CaseName(t) + ".tmj"), std::ios::binary) << JsonMap(t);
    std::ofstream(fs::path(folder) / (std::string(ObjectMapName) + ".tmx"), std::ios::binary)
        << benchmaps::MakeObjectMap(ObjectCount, TileCount);
}

// One load each, kept out of line and apart from every other function (noipa: not merged with
// RunFloor, which has the same body) so that callgrind can count these calls alone.
[[gnu::noipa]] void LoadOnce(tiled::TTiledMap& map, const std::string& path)
{
    tiled::LoadMap(map, path, tiled::MapFormatByName(path));
    benchmark::DoNotOptimize(map.Layers().data());
}

void RunFloor(Floors& floors, const std::string& path)
{
    if (tiled::MapFormatByName(path) == tiled::TMapFormat::mfJSON)
        benchmark::DoNotOptimize(floors.json.LoadLayerCells(path));
    else if (fs::path(path).stem() == ObjectMapName)
        benchmark::DoNotOptimize(benchfloor::LoadObjectMap(path));
    else
        benchmark::DoNotOptimize(floors.tmx.LoadLayerCells(path));
}

[[gnu::noipa]] void FloorOnce(Floors& floors, const std::string& path) { RunFloor(floors, path); }

void AddRealMaps(const std::string& root, std::vector<LoadCase>& cases)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".tmx")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        try {
            tiled::TTiledMap map;
            map.LoadFromTMX(file.string());
        } catch (const std::exception& e) {
            std::cerr << "skipping " << file.string() << ": " << e.what() << "\n";
            continue;
        }
        LoadCase& c = cases.emplace_back();
        c.name = "real:" + file.stem().string();
        c.path = file.string();
    }
}

void MeasureMemory(LoadCase& c)
{
    c.fileSize = fs::file_size(c.path);
    c.peakBytes = heapcounter::PeakBytesDuring([&] {
        tiled::TTiledMap map;
        tiled::LoadMap(map, c.path, c.format);
        c.cellBytes = CellBytesOf(map);
    });
    if (c.floor) {
        c.floorPeakBytes = heapcounter::PeakBytesDuring([&] {
            Floors floors;
            c.floor(floors, c.path);
        });
    }
}

double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Load and floor by turns, each timed on its own; the counters keep the least time of each.
void RegisterCases(std::vector<LoadCase>& cases, Floors& floors, int repetitions)
{
    for (LoadCase& c : cases) {
        benchmark::RegisterBenchmark(("BM_Load/" + c.name).c_str(),
                                     [&c, &floors](benchmark::State& state) {
                                         tiled::TTiledMap map;
                                         double load = 1e300, floor = 1e300;
                                         // A reading of no time at all is the clock's, not the load's.
                                         const auto keep = [](double& least, double ms) {
                                             if (ms > 0.0)
                                                 least = std::min(least, ms);
                                         };
                                         for (auto _ : state) {
                                             double start = ThreadMs();
                                             tiled::LoadMap(map, c.path, c.format);
                                             benchmark::DoNotOptimize(map.Layers().data());
                                             keep(load, ThreadMs() - start);
                                             if (c.floor) {
                                                 start = ThreadMs();
                                                 c.floor(floors, c.path);
                                                 keep(floor, ThreadMs() - start);
                                             }
                                         }
                                         state.counters["load_ms"] = load;
                                         if (c.floor)
                                             state.counters["floor_ms"] = floor;
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->DisplayAggregatesOnly(true)
            ->ComputeStatistics("min", Minimum);
    }
}

// ------------------------------------------------------------------------------------------------

std::string Bytes(std::size_t n)
{
    char text[32];
    if (n >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.2f MiB", static_cast<double>(n) / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(n) / 1024.0);
    return text;
}

std::string Milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, ms < 1.0 ? "%.3f ms" : "%.2f ms", ms);
    return text;
}

// Keeps the console output and collects, per benchmark, the least CPU time of its repetitions;
// at the end prints the summary table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter(std::vector<LoadCase>& cases, int repetitions) : cases_(cases), repetitions_(repetitions) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // One repetition reports its run; several, their aggregates, of which "min" keeps the
            // least of each counter.
            const bool single = run.run_type == Run::RT_Iteration;
            const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred || !(single || minimum))
                continue;
            for (const char* counter : {"load_ms", "floor_ms"}) {
                const auto found = run.counters.find(counter);
                if (found == run.counters.end())
                    continue;
                auto [it, fresh] = best_.emplace(run.run_name.function_name + "/" + counter, found->second.value);
                if (!fresh)
                    it->second = std::min(it->second, static_cast<double>(found->second.value));
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n| case | file size | Load | Floor | ratio | vs TMX | Load per cell | peak memory | budget | floor peak |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        for (LoadCase& c : cases_) {
            c.loadMs = Best("BM_Load/" + c.name + "/load_ms");
            c.floorMs = Best("BM_Load/" + c.name + "/floor_ms");
            c.tmxMs = c.tmxTwin.empty() ? 0.0 : Best("BM_Load/" + c.tmxTwin + "/load_ms");
            PrintRow(c);
        }
        std::printf("\nTimes are the least CPU time of one load over %d repetitions, Load and Floor taken by turns."
                    " Budget: file size + %.1f x decoded cell bytes. vs TMX: a JSON map's Load against LoadFromTMX of"
                    " its TMX twin.\n",
                    repetitions_, CellBytesFactor);
    }

private:
    double Best(const std::string& name) const
    {
        const auto it = best_.find(name);
        return it == best_.end() ? 0.0 : it->second;
    }

    static void PrintRow(const LoadCase& c)
    {
        if (c.loadMs <= 0.0)
            return; // filtered out of this run
        std::string floor = "—", ratio = "—", budget = "—", floorPeak = "—", perCell = "—", tmx = "—";
        if (c.tmxMs > 0.0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", c.loadMs / c.tmxMs);
            tmx = text;
        }
        if (c.cells > 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f ns", c.loadMs * 1e6 / static_cast<double>(c.cells));
            perCell = text;
        }
        if (c.floorMs > 0.0) {
            floor = Milliseconds(c.floorMs);
            char text[32];
            const double r = c.loadMs / c.floorMs;
            std::snprintf(text, sizeof text, "%.2f", r);
            ratio = text;
            floorPeak = Bytes(c.floorPeakBytes);
        }
        if (c.budgeted) {
            const auto limit = static_cast<std::size_t>(static_cast<double>(c.fileSize) +
                                                        CellBytesFactor * static_cast<double>(c.cellBytes));
            budget = Bytes(limit) + (c.peakBytes <= limit ? "" : " (over)");
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", c.name.c_str(), Bytes(c.fileSize).c_str(),
                    Milliseconds(c.loadMs).c_str(), floor.c_str(), ratio.c_str(), tmx.c_str(), perCell.c_str(),
                    Bytes(c.peakBytes).c_str(), budget.c_str(), floorPeak.c_str());
    }

    std::vector<LoadCase>& cases_;
    int repetitions_;
    std::map<std::string, double> best_;
};

// Removes every "--name=value" (or bare "--name") argument from argv; returns the last value.
std::optional<std::string> TakeFlag(int& argc, char** argv, const std::string& name)
{
    std::optional<std::string> value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == name)
            value = "";
        else if (arg.rfind(name + "=", 0) == 0)
            value = arg.substr(name.size() + 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays in the process for the next load. Otherwise malloc hands the blocks of a
    // 2048 x 2048 map back to the system after every load and each load faults in every page
    // afresh, which on this virtual machine costs more than decoding them (about 9 us a page),
    // while the blocks of a 512 x 512 map are kept: the scale row would compare page faults.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    heapcounter::CountPugixml();
    const std::optional<std::string> realMaps = TakeFlag(argc, argv, "--realmaps");
    const bool scale = TakeFlag(argc, argv, "--scale").has_value();
    const std::optional<std::string> writeMaps = TakeFlag(argc, argv, "--write-maps");
    const std::optional<std::string> loadOnce = TakeFlag(argc, argv, "--load-once");
    const std::optional<std::string> floorOnce = TakeFlag(argc, argv, "--floor-once");
    const std::optional<std::string> repetitionsFlag = TakeFlag(argc, argv, "--repetitions");
    const int repetitions = repetitionsFlag ? std::max(1, std::atoi(repetitionsFlag->c_str())) : DefaultRepetitions;
    try {
        if (writeMaps) {
            WriteMaps(*writeMaps, scale);
            return 0;
        }
        if (loadOnce) {
            tiled::TTiledMap map;
            tiled::LoadMap(map, *loadOnce, tiled::MapFormatByName(*loadOnce));
            LoadOnce(map, *loadOnce);
            return 0;
        }
        if (floorOnce) {
            Floors floors;
            RunFloor(floors, *floorOnce);
            FloorOnce(floors, *floorOnce);
            return 0;
        }
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        const testsupport::ScratchDir folder;
        Floors floors;
        std::vector<LoadCase> cases = GenerateCases(folder, floors, scale);
        if (realMaps && !realMaps->empty())
            AddRealMaps(*realMaps, cases);
        for (LoadCase& c : cases)
            MeasureMemory(c);
        RegisterCases(cases, floors, repetitions);
        TableReporter reporter(cases, repetitions);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
