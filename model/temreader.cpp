#include "model/temreader.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/emprofile.h"
#include "model/modelsection.h"
#include "model/sectionreading.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"

#include <exception>
#include <filesystem>

namespace {

// "<folder>/<base name>.tem" beside the section file, as it is named on disk.
std::string CompanionTem(const std::string &sectionFile)
{
    if (sectionFile.empty())
        return std::string();
    std::filesystem::path path(LocalPath(sectionFile));
    path.replace_extension(".tem");
    const std::string resolved = ResolvePathCase(path.string()).value_or(std::string());
    return AnsiFileExists(resolved) ? resolved : std::string();
}

// True when the header names a channel after the last one the channel file has a time for.
bool HasChannelsWithoutTimes(const FileGrid &grid, int channelCount)
{
    const std::string next = std::to_string(channelCount + 1);
    std::string text;
    int column = -1, row = -1;
    for (const std::string &title : {"ch" + next, "ch" + (next.size() < 2 ? "0" + next : next)})
        if (grid.SearchCells(title, text, column, row, true, -1, grid.HeaderRow, -1, 0, 0, false))
            return true;
    return false;
}

void ReadDecays(ModelSection &section, const std::string &temFile)
{
    section.HasComponents = false;
    const FileGrid grid(temFile);
    const TEMHeader &tem = *grid.Tem;
    if (!grid.IsTem)
        return; // the table reader has said why

    const int h = grid.HeaderRow;
    const int components = std::max(tem.Count(), 1);
    section.Reversed = false;
    if (h + 3 * components < grid.RowCount)
        section.Reversed = TruncSaturated<int32_t>(grid.GetCellFloat(tem.StationColumn, h + 3 * components)) <
                           TruncSaturated<int32_t>(grid.GetCellFloat(tem.StationColumn, h + 1));

    eMProfile &profile = *section.EMProfile;
    // The line's own channel times: another line of the project may have other channels.
    const size_t channels = tem.ChannelColumns.size();
    profile.Times.clear();
    for (size_t i = 0; i < channels && i < tem.WindowCentres.size(); ++i)
        profile.Times.emplace_back(tem.WindowCentres[i],
                                   i < tem.WindowWidths.size() ? tem.WindowWidths[i] : 0.0f);
    if (HasChannelsWithoutTimes(grid, static_cast<int>(channels)))
        ShowMessage(temFile + ":\nthe file has more channel columns than its channel file \"" +
                        std::filesystem::path(tem.ChannelFileName).filename().string() +
                        "\" has times for; channels 1 to " + std::to_string(channels) + " are read.",
                    "EM decays", MessageKind::Warning);

    // Each row is split once for all the cells a decay takes.
    enum : size_t { TStation, TEast, TNorth, TComponent, TCurrent, TFirstChannel };
    std::vector<int> wanted = {tem.StationColumn, tem.EastColumn, tem.NorthColumn,
                               tem.HasComponent ? tem.ComponentColumn : -1,
                               tem.HasCurrent ? tem.CurrentColumn : -1};
    wanted.insert(wanted.end(), tem.ChannelColumns.begin(), tem.ChannelColumns.end());
    WantedCells cells(wanted);
    const int first = h + 1;
    const int rows = grid.RowCount - first;
    profile.Decays.reserve(profile.Decays.size() + static_cast<size_t>(std::max(rows, 0)));
    ShortRows shortRows;
    for (int i = 0; i < rows; ++i) {
        const int row = section.Reversed ? grid.RowCount - 1 - i : first + i;
        // A row cut short (a truncated file) would give a decay with its last channels missing.
        if (!cells.Read(grid, row) && cells.Count() > 0) {
            shortRows.Add(row);
            continue;
        }
        const std::string component = tem.HasComponent ? std::string(cells.Text(TComponent)) : "Default";
        const float current = tem.HasCurrent ? cells.Number(TCurrent) : NullValue;
        std::vector<EMDecayPoint> samples;
        samples.reserve(channels);
        for (size_t c = 0; c < channels; ++c) {
            float v = cells.Number(TFirstChannel + c);
            if (tem.HasCurrent && current > 0)
                v /= current;
            samples.emplace_back(true, 1.0f, v, 0.0f, 0.5f, 1.0f);
        }
        section.ComponentCounts[component] += 1;
        EMDecay decay(TruncSaturated<int32_t>(cells.Number(TStation)), std::move(samples));
        decay.East = cells.Number(TEast);
        decay.North = cells.Number(TNorth);
        decay.Values.assign(3, NullValue);
        decay.Component = component;
        decay.HasModel = false;
        profile.AddDecay(std::move(decay));
    }
    shortRows.Report(temFile);
    // Rows of a file that is not in station order still give an ascending profile.
    profile.SortByStation();
}

} // namespace

void ReadTEMDecays(ModelSection &section, const std::string &sectionFile)
{
    const std::string temFile = CompanionTem(sectionFile);
    if (temFile.empty() || !section.EMProfile)
        return;
    try {
        ReadDecays(section, temFile);
    } catch (const std::exception &e) {
        // What was read before stays; the section stays loaded.
        ShowError(temFile + ":\n" + e.what());
    }
}
