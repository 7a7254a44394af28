// Map loading against its floor: TTiledMap::LoadFromTMX and LoadFromJSON next to the least work
// that reads the same file with the same building blocks. Goals: Load at most 1.25 x Floor, and a
// peak heap while loading of at most the file size plus 1.5 x the decoded cell bytes.
//
//   load_bench [--realmaps=DIR] [Google Benchmark flags]
//   load_bench --write-maps=DIR
//   load_bench --load-once=FILE | --floor-once=FILE
//
// The maps are generated into a temporary folder at start-up; the JSON maps (json-*) are the
// JSON twins of the TMX maps of the same cells, as the editor saves them, and their rows also
// compare LoadFromJSON with LoadFromTMX of the twin ("vs TMX"). With --realmaps every *.tmx below
// DIR gets a Load row too (no floor: those maps use every feature of the reader).
//
// --write-maps writes the CSV, Base64 and zlib maps and their JSON twins into DIR and stops;
// --load-once and --floor-once load one such map once (JSON for a .tmj name) and stop, for
// counting instructions with callgrind, e.g.
//   valgrind --tool=callgrind --toggle-collect='*LoadOnce*' load_bench --load-once=MAP.tmj

#include "BenchFloor.hpp"
#include "BenchMaps.hpp"
#include "HeapCounter.hpp"
#include "JsonFloor.hpp"

#include "testsupport/Folders.hpp"
#include "testsupport/JsonTwin.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int LayerSize = 512;
constexpr int ElementLayerSize = 128;
constexpr int ObjectCount = 2000;
constexpr int TileCount = 1000;
constexpr int Repetitions = 5;
constexpr double TimeGoal = 1.25;
constexpr double CellBytesFactor = 1.5;

struct LoadCase {
    std::string name;
    std::string path;
    tiled::TMapFormat format = tiled::TMapFormat::mfTMX;
    std::string tmxTwin; // a JSON map's TMX case of the same cells
    std::size_t fileSize = 0;
    std::function<void(const std::string&)> floor; // empty when the case has no floor
    bool budgeted = false;                          // the memory budget applies to tile layer maps
    std::size_t cellBytes = 0;
    std::size_t peakBytes = 0;
    std::size_t floorPeakBytes = 0;
    double loadMs = 0.0;
    double floorMs = 0.0;
    double tmxMs = 0.0;
};

using Layers = std::vector<std::vector<uint32_t>>;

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

std::vector<LoadCase> GenerateCases(const testsupport::ScratchDir& folder)
{
    using benchmaps::Encoding;
    struct TileLayerCase {
        const char* name;
        Encoding encoding;
        int size;
    };
    static constexpr TileLayerCase tileLayerCases[] = {
        {"csv", Encoding::Csv, LayerSize},
        {"base64", Encoding::Base64, LayerSize},
        {"zlib", Encoding::Base64Zlib, LayerSize},
        {"gzip", Encoding::Base64Gzip, LayerSize},
        {"elements", Encoding::Elements, ElementLayerSize},
    };
    std::vector<LoadCase> cases;
    for (const TileLayerCase& t : tileLayerCases) {
        LoadCase& c = cases.emplace_back();
        c.name = t.name;
        c.path = folder.Write(c.name + ".tmx", benchmaps::MakeTileLayerMap(t.size, t.encoding));
        c.floor = [](const std::string& path) { benchmark::DoNotOptimize(benchfloor::LoadLayerCells(path)); };
        c.budgeted = true;
        CheckTileLayers(c, t.size, benchfloor::LoadLayerCells(c.path));
    }
    // The editor writes CSV cells as an array of numbers; other encodings as one Base64 string.
    static constexpr TileLayerCase jsonCases[] = {
        {"json-array", Encoding::Csv, LayerSize},
        {"json-base64", Encoding::Base64, LayerSize},
        {"json-zlib", Encoding::Base64Zlib, LayerSize},
    };
    for (const TileLayerCase& t : jsonCases) {
        LoadCase& c = cases.emplace_back();
        c.name = t.name;
        c.path = folder.Write(c.name + ".tmj", testsupport::TmxToJson(benchmaps::MakeTileLayerMap(t.size, t.encoding)));
        c.format = tiled::TMapFormat::mfJSON;
        c.tmxTwin = std::find_if(std::begin(tileLayerCases), std::end(tileLayerCases), [&](const TileLayerCase& tmx) {
                        return tmx.encoding == t.encoding;
                    })->name;
        c.floor = [](const std::string& path) { benchmark::DoNotOptimize(jsonfloor::LoadLayerCells(path)); };
        c.budgeted = true;
        CheckTileLayers(c, t.size, jsonfloor::LoadLayerCells(c.path));
    }
    LoadCase& objects = cases.emplace_back();
    objects.name = "objects";
    objects.path = folder.Write("objects.tmx", benchmaps::MakeObjectMap(ObjectCount, TileCount));
    objects.floor = [](const std::string& path) { benchmark::DoNotOptimize(benchfloor::LoadObjectMap(path)); };
    CheckObjectMap(objects);
    return cases;
}

// The 512 x 512 tile layer maps in CSV, Base64 and zlib and their JSON twins, as files in
// `folder`, for the one-load runs.
void WriteMaps(const std::string& folder)
{
    using benchmaps::Encoding;
    fs::create_directories(folder);
    for (const auto& [name, encoding] : {std::pair{"csv", Encoding::Csv}, {"base64", Encoding::Base64},
                                         {"zlib", Encoding::Base64Zlib}}) {
        const std::string tmx = benchmaps::MakeTileLayerMap(LayerSize, encoding);
        std::ofstream(fs::path(folder) / (std::string(name) + ".tmx"), std::ios::binary) << tmx;
        std::ofstream(fs::path(folder) / (std::string(name) + ".tmj"), std::ios::binary) << testsupport::TmxToJson(tmx);
    }
}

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
    if (c.floor)
        c.floorPeakBytes = heapcounter::PeakBytesDuring([&] { c.floor(c.path); });
}

double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void Register(const std::string& name, std::function<void()> job)
{
    benchmark::RegisterBenchmark(name.c_str(),
                                 [job](benchmark::State& state) {
                                     for (auto _ : state)
                                         job();
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(Repetitions)
        ->DisplayAggregatesOnly(true)
        ->ComputeStatistics("min", Minimum);
}

void RegisterCases(std::vector<LoadCase>& cases)
{
    for (LoadCase& c : cases) {
        const std::string path = c.path;
        Register("BM_Load/" + c.name, [path, format = c.format] {
            tiled::TTiledMap map;
            tiled::LoadMap(map, path, format);
            benchmark::DoNotOptimize(map.Layers().data());
        });
        if (c.floor)
            Register("BM_Floor/" + c.name, [path, floor = c.floor] { floor(path); });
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
    explicit TableReporter(std::vector<LoadCase>& cases) : cases_(cases) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration;
            const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.error_occurred || !(single || minimum))
                continue;
            const double ms = run.GetAdjustedCPUTime() * Scale(run.time_unit);
            auto [it, fresh] = best_.emplace(run.run_name.function_name, ms);
            if (!fresh)
                it->second = std::min(it->second, ms);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n| case | file size | Load | Floor | ratio | vs TMX | peak memory | budget | floor peak |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        for (LoadCase& c : cases_) {
            c.loadMs = Best("BM_Load/" + c.name);
            c.floorMs = Best("BM_Floor/" + c.name);
            c.tmxMs = c.tmxTwin.empty() ? 0.0 : Best("BM_Load/" + c.tmxTwin);
            PrintRow(c);
        }
        std::printf("\nTimes are the least CPU time per load of %d repetitions. Goal: ratio <= %.2f;"
                    " peak heap while loading <= budget (file size + %.1f x decoded cell bytes). vs TMX: a JSON"
                    " map's Load against LoadFromTMX of its TMX twin.\n",
                    Repetitions, TimeGoal, CellBytesFactor);
    }

private:
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1.0;
    }

    double Best(const std::string& name) const
    {
        const auto it = best_.find(name);
        return it == best_.end() ? 0.0 : it->second;
    }

    static void PrintRow(const LoadCase& c)
    {
        if (c.loadMs <= 0.0)
            return; // filtered out of this run
        std::string floor = "—", ratio = "—", budget = "—", floorPeak = "—", tmx = "—";
        if (c.tmxMs > 0.0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", c.loadMs / c.tmxMs);
            tmx = text;
        }
        if (c.floorMs > 0.0) {
            floor = Milliseconds(c.floorMs);
            char text[32];
            const double r = c.loadMs / c.floorMs;
            std::snprintf(text, sizeof text, "%.2f%s", r, r <= TimeGoal ? "" : " (over)");
            ratio = text;
            floorPeak = Bytes(c.floorPeakBytes);
        }
        if (c.budgeted) {
            const auto limit = static_cast<std::size_t>(static_cast<double>(c.fileSize) +
                                                        CellBytesFactor * static_cast<double>(c.cellBytes));
            budget = Bytes(limit) + (c.peakBytes <= limit ? "" : " (over)");
        }
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", c.name.c_str(), Bytes(c.fileSize).c_str(),
                    Milliseconds(c.loadMs).c_str(), floor.c_str(), ratio.c_str(), tmx.c_str(), Bytes(c.peakBytes).c_str(),
                    budget.c_str(), floorPeak.c_str());
    }

    std::vector<LoadCase>& cases_;
    std::map<std::string, double> best_;
};

// Removes every "--name=value" argument from argv; returns the last value, empty when none.
std::string TakeFlag(int& argc, char** argv, const std::string& name)
{
    const std::string flag = name + "=";
    std::string value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) == 0)
            value = arg.substr(flag.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

// One load each, kept out of line so that callgrind can count these calls alone.
[[gnu::noinline]] void LoadOnce(const std::string& path)
{
    tiled::TTiledMap map;
    tiled::LoadMap(map, path, tiled::MapFormatByName(path));
    benchmark::DoNotOptimize(map.Layers().data());
}

[[gnu::noinline]] void FloorOnce(const std::string& path)
{
    if (tiled::MapFormatByName(path) == tiled::TMapFormat::mfJSON)
        benchmark::DoNotOptimize(jsonfloor::LoadLayerCells(path));
    else
        benchmark::DoNotOptimize(benchfloor::LoadLayerCells(path));
}

} // namespace

int main(int argc, char** argv)
{
    heapcounter::CountPugixml();
    const std::string realMaps = TakeFlag(argc, argv, "--realmaps");
    const std::string loadOnce = TakeFlag(argc, argv, "--load-once");
    const std::string floorOnce = TakeFlag(argc, argv, "--floor-once");
    const std::string writeMaps = TakeFlag(argc, argv, "--write-maps");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        if (!writeMaps.empty()) {
            WriteMaps(writeMaps);
            return 0;
        }
        if (!loadOnce.empty() || !floorOnce.empty()) {
            if (!loadOnce.empty())
                LoadOnce(loadOnce);
            if (!floorOnce.empty())
                FloorOnce(floorOnce);
            return 0;
        }
        const testsupport::ScratchDir folder;
        std::vector<LoadCase> cases = GenerateCases(folder);
        if (!realMaps.empty())
            AddRealMaps(realMaps, cases);
        for (LoadCase& c : cases)
            MeasureMemory(c);
        RegisterCases(cases);
        TableReporter reporter(cases);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
