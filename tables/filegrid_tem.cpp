// TEM tables: a header row naming the line, station, coordinate, elevation, component, current and
// channel columns, found among the first rows, and the channels' time windows in a ".chn" file beside
// the table.

#include "tables/filegrid.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/myutils_registry.h"
#include "platform/interaction.h"
#include "platform/registry.h"
#include "tables/commatext.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

namespace {

// The header is looked for among this many rows at the top.
constexpr size_t HeaderSearchRows = 10;
constexpr std::string_view ChannelFileKey = "ChannelFile:";
constexpr std::string_view DefaultChannelFile = "SmartTEM_0p5Hz.chn";

// The first ".chn" file of the folder, by name with case ignored, so that the choice does not depend on
// the order the file system lists them in.
std::string FirstChannelFile(const std::string &folder)
{
    const auto names = ListFiles(folder.empty() ? "." : folder, "*.chn", true, -1);
    if (names)
        for (const std::string &name : *names)
            if (AnsiFileExists(name))
                return name;
    return std::string();
}

// A channel file named in a table written elsewhere ("..\\chn\\win.chn") is found by its name in the
// table's folder, else by the path it names when that stays inside the table's folder; a file outside
// that folder is never read. Empty when neither is there.
std::string NamedChannelFile(const std::string &folder, std::string_view named)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::path(LocalPath(commatext::TrimBlanks(named))).lexically_normal();
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..")
        return {};
    if (const auto beside = ResolvePathCase(folder + name); beside && AnsiFileExists(*beside))
        return *beside;
    if (!path.is_absolute() && path.begin() != path.end() && *path.begin() != "..")
        if (const auto own = ResolvePathCase(folder + path.generic_string()); own && AnsiFileExists(*own))
            return *own;
    return {};
}

} // namespace

void FileGrid::ParseTem()
{
    for (size_t k = Lines.Count(); k-- > 0;) {
        const std::string_view line = Lines.View(k);
        if (line.size() < 5 || line.front() == '/')
            Lines.Delete(k);
    }
    HeaderRow = 0;
    FirstDataRow = 1;
    Null = -99999.0f;
    ClearRows();
    Rows().Reset(Lines.SharedText(), CommaText);
    SplitLinesIntoRows(0, CommaText);
    // Only the top rows are searched for the header.
    const int allRows = RowCount;
    RowCount = std::min(RowCount, static_cast<int>(HeaderSearchRows));
    IsTem = ReadTEM(*Tem);
    RowCount = allRows;
    if (HeaderRow > 0) {
        Lines.Delete(0, static_cast<size_t>(HeaderRow));
        Rows().Delete(0, static_cast<size_t>(HeaderRow));
    }
    HeaderRow = 0;
    FirstDataRow = 1;
    RowCount = static_cast<int>(Rows().Count());
    // The component list describes the rows as they now stand.
    if (Tem->HasComponent)
        Tem->Components = UniqueValues(Tem->ComponentColumn, FirstDataRow);
}

bool FileGrid::ReadTEM(TEMHeader &header)
{
    header.ChannelColumns.clear();
    header.WindowCentres.clear();
    header.WindowWidths.clear();
    if (!IsTem)
        return false;

    // The channel file: named in a cell, else the first ".chn" beside the table, else the default name.
    std::string channelFile = Companion(std::string(DefaultChannelFile));
    if (channelFile.empty())
        channelFile = Folder + std::string(DefaultChannelFile);
    std::string cell;
    int col = -1, row = -1;
    if (SearchCells(std::string(ChannelFileKey), cell, col, row, false, -1, -1, -1, 0, 0, false)) {
        const size_t at = LowerCase(cell).find(LowerCase(ChannelFileKey));
        const std::string name = cell.substr(at + ChannelFileKey.size());
        channelFile = NamedChannelFile(Folder, name);
        if (channelFile.empty())
            channelFile = Folder + std::filesystem::path(LocalPath(name)).filename().string();
        // Remembered for the next table; the settings file is rewritten only for another name.
        if (RegistryKey("TRVUtils").Read("ChannelFile").text != channelFile)
            RegWriteString("ChannelFile", channelFile, "TRVUtils");
    } else if (const std::string first = FirstChannelFile(Folder); !first.empty()) {
        channelFile = first;
    }

    // The data model's TEM reader names the channel file in its messages.
    header.ChannelFileName = channelFile;
    if (!AnsiFileExists(channelFile)) {
        ShowMessage("ERR# My Utils TC01 - No Channel file specified in TEM file!\r\n" + FileName +
                    ": the channel file " + channelFile + " does not exist.");
        return false;
    }
    {
        const FileGrid channels(channelFile);
        for (int r = 0; r < channels.RowCount; ++r) {
            double centre = 0;
            if (!TryParseDouble(channels.CellView(0, r), centre) || centre < 0)
                continue;
            const float width = channels.GetCellFloat(1, r);
            header.WindowCentres.push_back(static_cast<float>(centre));
            header.WindowWidths.push_back(width < 0 ? 0.1f : width);
        }
    }
    header.ChannelCount = static_cast<int>(header.WindowCentres.size());

    // Columns by name; each name found records the row it stands in, which must be one row for all.
    std::vector<int> foundRows;
    int onlyRow = -1;
    const auto find = [&](std::initializer_list<std::string_view> names, bool exact, int &column) {
        for (std::string_view name : names) {
            std::string result;
            int c = -1, r = -1;
            if (SearchCells(std::string(name), result, c, r, exact, -1, onlyRow, -1, 0, 0, false)) {
                column = c;
                HeaderRow = r;
                FirstDataRow = r + 1;
                foundRows.push_back(r);
                return true;
            }
        }
        return false;
    };
    const auto findColumns = [&] {
        foundRows.clear();
        find({"STATION", "STN"}, false, header.StationColumn);
        find({"LINE", "NORTH"}, false, header.LineColumn);
        find({"EAST"}, false, header.EastColumn) || find({"X"}, true, header.EastColumn);
        find({"NORTH"}, false, header.NorthColumn) || find({"Y"}, true, header.NorthColumn);
        find({"DEM", "DTM", "RL"}, true, header.ElevationColumn);
        header.HasComponent = false;
        if (find({"C", "COMP"}, true, header.ComponentColumn)) {
            header.HasComponent = true;
            header.Components = UniqueValues(header.ComponentColumn, FirstDataRow);
        }
        header.HasCurrent = false;
        if (find({"CURRENT", "CURR"}, true, header.CurrentColumn))
            header.HasCurrent = true;
        return !foundRows.empty() &&
               std::all_of(foundRows.begin(), foundRows.end(), [&](int r) { return r == foundRows.front(); });
    };
    if (!findColumns()) {
        if (!foundRows.empty())
            onlyRow = *std::max_element(foundRows.begin(), foundRows.end());
        if (onlyRow < 0 || !findColumns()) {
            ShowMessage("ERR# 0046 - column indexes cannot be determined!\r\n" + FileName +
                        ": no row names a Station, Line, East, North or elevation column.");
            return false;
        }
    }

    // Channels 'CH1' or 'CH01' onwards in the header row, up to the first one missing.
    std::unordered_map<std::string, int> headerCells;
    ForEachCellOfRow(HeaderRow, [&headerCells](int c, std::string_view text) {
        headerCells.try_emplace(LowerCase(text), c);
    });
    for (int i = 1; i <= header.ChannelCount; ++i) {
        char plain[16], padded[16];
        std::snprintf(plain, sizeof plain, "ch%d", i);
        std::snprintf(padded, sizeof padded, "ch%02d", i);
        auto it = headerCells.find(plain);
        if (it == headerCells.end())
            it = headerCells.find(padded);
        if (it == headerCells.end())
            break;
        header.ChannelColumns.push_back(it->second);
        foundRows.push_back(HeaderRow);
    }
    header.FirstChannelColumn = header.ChannelColumns.empty() ? -1 : header.ChannelColumns.front();
    header.LastChannelColumn = header.ChannelColumns.empty() ? -1 : header.ChannelColumns.back();
    if (static_cast<int>(header.ChannelColumns.size()) != header.ChannelCount) {
        ShowMessage(
            "ERR# My Utils TC02 - Time count is different; times in .TEM dont match times in .chn\r\n" +
            FileName + ": " + std::to_string(header.ChannelColumns.size()) + " channel columns, " +
            std::to_string(header.ChannelCount) + " times in " + channelFile + ".");
        return false;
    }
    const size_t needed = static_cast<size_t>(header.ChannelCount) + 5 + (header.HasCurrent ? 1 : 0) +
                          (header.HasComponent ? 1 : 0);
    if (foundRows.size() != needed) {
        ShowMessage(
            "ERR# My Utils TF01 - Haven't found enough data columns - need Line, Station, East/x, North/y, "
            "DEM[DTM/RL], [Current], [C], Ch1 to Ch" +
            std::to_string(header.ChannelCount) + "\r\n" + FileName + ": " +
            std::to_string(foundRows.size()) + " of the " + std::to_string(needed) + " columns found.");
        return false;
    }
    return true;
}
