#pragma once
// A table of bad input for the reader: each row writes its files, loads its map (as JSON for a
// ".tmj" or ".json" name, as TMX otherwise) and loads with the stated facts or raises the stated
// error. None may crash, hang, leak or trip a sanitizer.

#include "testsupport/Folders.hpp"
#include "tiled/Errors.hpp"
#include "tiled/Map.hpp"
#include "tiled/MapFormat.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tiled {

enum class Outcome { Loads, ConvertError, FormatError, XmlError, JsonError, DecompressionError, FileError };

inline const char* Name(Outcome o)
{
    static const char* const names[] = {"loads",     "ConvertError",       "FormatError", "XmlError",
                                        "JsonError", "DecompressionError", "FileError"};
    return names[static_cast<int>(o)];
}

inline Outcome OutcomeOf(const Error& e)
{
    if (dynamic_cast<const ConvertError*>(&e))
        return Outcome::ConvertError;
    if (dynamic_cast<const FormatError*>(&e))
        return Outcome::FormatError;
    if (dynamic_cast<const XmlError*>(&e))
        return Outcome::XmlError;
    if (dynamic_cast<const JsonError*>(&e))
        return Outcome::JsonError;
    if (dynamic_cast<const DecompressionError*>(&e))
        return Outcome::DecompressionError;
    if (dynamic_cast<const FileError*>(&e))
        return Outcome::FileError;
    return Outcome::Loads;
}

struct File {
    std::string path; // relative to the scratch folder; a path ending in "/" is made a folder
    std::string content;
};

struct Row {
    std::string name;
    std::vector<File> files;
    std::string load; // the map file to load, relative to the scratch folder
    Outcome outcome;
    std::string message; // "{dir}" stands for the scratch folder
    std::function<void(const TTiledMap&)> facts = [](const TTiledMap&) {};
};

// The cells of the map's first layer.
inline std::vector<int32_t> CellsOf(const TTiledMap& map) { return map.Layers().at(0).Data.Data; }
inline void ExpectCells(const TTiledMap& map, std::vector<int32_t> expected) { EXPECT_EQ(CellsOf(map), expected); }

inline void ExpectEveryRowAsStated(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::ScratchDir dir;
        for (const File& file : row.files) {
            if (file.path.back() == '/')
                std::filesystem::create_directories(dir.Path() / file.path);
            else
                dir.Write(file.path, file.content);
        }
        const std::string folder = dir.Path().string();
        std::string message = row.message;
        for (std::size_t at; (at = message.find("{dir}")) != std::string::npos;)
            message.replace(at, 5, folder);

        TTiledMap map;
        Outcome outcome = Outcome::Loads;
        std::string raised;
        try {
            const std::string path = folder + "/" + row.load;
            LoadMap(map, path, MapFormatByName(path));
        } catch (const Error& error) {
            outcome = OutcomeOf(error);
            raised = error.what();
        }
        EXPECT_STREQ(Name(outcome), Name(row.outcome)) << raised;
        EXPECT_EQ(raised, message);
        EXPECT_EQ(map.Active(), row.outcome == Outcome::Loads);
        row.facts(map);
    }
}

} // namespace tiled
