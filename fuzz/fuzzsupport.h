#pragma once
// What the file-reader fuzz targets share: a quiet interaction (readers report bad files, which is
// what they are fed), a folder of their own, and a workout of the table that a reader built.

#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/mapinfotab.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzz {

// A folder of this process's own, made once, with the quiet interaction installed.
inline const std::string &Folder()
{
    static const std::string folder = [] {
        static QuietInteraction quiet;
        SetUserInteraction(&quiet);
        // Targets that draw text need an application; no screen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        static QGuiApplication *const application = new QGuiApplication(argc, argv);
        (void)application;
        // A name no other process can guess or take, in the temporary folder the run was given; it
        // goes when the run ends. Settings the TEM reader writes stay in the folder as well.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        const std::string path = pattern + "/";
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        setenv("KORVEL_SETTINGS_DIR", path.c_str(), 1);
        return path;
    }();
    return folder;
}

inline std::string Write(const std::string &name, std::string_view bytes)
{
    const std::string path = Folder() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The input cut at every "@@@@" line into at most count files' contents (the last takes the rest).
inline std::vector<std::string_view> Parts(const uint8_t *data, size_t size, size_t count)
{
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    while (parts.size() + 1 < count) {
        const size_t cut = rest.find("@@@@\n");
        if (cut == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 5);
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

// The input cut in two at the first "@@@@" line: a table and its companion file.
inline std::pair<std::string_view, std::string_view> Halves(const uint8_t *data, size_t size)
{
    const std::vector<std::string_view> parts = Parts(data, size, 2);
    return {parts[0], parts[1]};
}

// Everything a caller may ask of a table, so that each read path meets the reader's output.
inline void Workout(FileGrid &table)
{
    for (int row = -1; row <= table.RowCount && row < 200; ++row)
        for (int col = -1; col <= table.ColCount && col < 50; ++col) {
            (void)table.GetCell(col, row);
            (void)table.GetCellFloat(col, row);
            (void)table.IsNullCell(col, row);
        }
    std::string result;
    int column = -1, row = -1;
    table.SearchCells("e", result, column, row, false, -1, -1, 0, 0, 0, false);
    table.SearchCells("", result, column, row, true, -1, -1, -1, -1, -1, false);
    (void)table.UniqueValues(0, table.FirstDataRow);
    table.ComputeColumnStats(-1);
    table.ReadMesh();
    table.RemoveSequentialDuplicates(0, 1);
}

// A map layer's features measured and hit-tested, then its rows worked out as a table's.
inline void WorkoutLayer(TabGrid &layer)
{
    double sum = 0;
    for (const auto &feature : layer.Features) {
        sum += feature->Length() + feature->Bearing();
        (void)feature->ContainsPoint(0.5, 0.5);
        (void)feature->XCoords(-1);
    }
    (void)sum;
    Workout(layer);
}

} // namespace fuzz
