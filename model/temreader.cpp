#include "model/temreader.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/emprofile.h"
#include "model/modelsection.h"
#include "model/sectionreading.h"
#include "platform/interaction.h"
#include "tables/filegrid.h"
#include "tables/linereader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <unordered_set>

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

// The channel times of the line and the notice about channels the channel file has no time for: what
// both readers do before the rows. The number of channels read.
size_t StartDecays(ModelSection &section, const FileGrid &grid, const std::string &temFile)
{
    const TEMHeader &tem = *grid.Tem;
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
    return channels;
}

// Each row is split once for all the cells a decay takes.
enum : size_t { TStation, TEast, TNorth, TComponent, TCurrent, TFirstChannel };

WantedCells DecayCells(const TEMHeader &tem)
{
    std::vector<int> wanted = {tem.StationColumn, tem.EastColumn, tem.NorthColumn,
                               tem.HasComponent ? tem.ComponentColumn : -1,
                               tem.HasCurrent ? tem.CurrentColumn : -1};
    wanted.insert(wanted.end(), tem.ChannelColumns.begin(), tem.ChannelColumns.end());
    return WantedCells(wanted);
}

// The decay of a row read whole.
EMDecay RowDecay(const WantedCells &cells, const TEMHeader &tem, size_t channels)
{
    std::string component = tem.HasComponent ? std::string(cells.Text(TComponent)) : "Default";
    const float current = tem.HasCurrent ? cells.Number(TCurrent) : NullValue;
    std::vector<EMDecayPoint> samples;
    samples.reserve(channels);
    for (size_t c = 0; c < channels; ++c) {
        float v = cells.Number(TFirstChannel + c);
        if (tem.HasCurrent && current > 0)
            v /= current;
        samples.emplace_back(true, 1.0f, v, 0.0f, 0.5f, 1.0f);
    }
    EMDecay decay(TruncSaturated<int32_t>(cells.Number(TStation)), std::move(samples));
    decay.East = cells.Coordinate(TEast);
    decay.North = cells.Coordinate(TNorth);
    decay.Values.assign(DecayValueCount, NullValue);
    decay.Component = std::move(component);
    decay.HasModel = false;
    return decay;
}

// The rows come from a table that holds the whole file.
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
    const size_t channels = StartDecays(section, grid, temFile);
    WantedCells cells = DecayCells(tem);
    const int first = h + 1;
    const int rows = grid.RowCount - first;
    profile.Decays.reserve(profile.Decays.size() + static_cast<size_t>(std::max(rows, 0)));
    ShortRows shortRows;
    for (int i = 0; i < rows; ++i) {
        const int row = section.Reversed ? grid.RowCount - 1 - i : first + i;
        if (!cells.Read(grid, row)) {
            // A row cut short (a truncated file) would give a decay with its last channels missing; a
            // row of blanks holds no decay.
            if (cells.Count() > 0)
                shortRows.Add(row);
            continue;
        }
        EMDecay decay = RowDecay(cells, tem, channels);
        section.ComponentCounts[decay.Component] += 1;
        profile.AddDecay(std::move(decay));
    }
    shortRows.Report(temFile);
    // Rows of a file that is not in station order still give an ascending profile.
    profile.SortByStation();
}

// Rows the table reader keeps: a shorter line or one starting with '/' is no row of the table.
bool IsTableRow(std::string_view line)
{
    return line.size() >= 5 && line.front() != '/';
}

// Whether the file's text is one the line reader reads as the table reader would: no UTF-16 mark, no
// NUL byte where the table reader looks for one, and, in a file large enough to hold one, no line
// longer than a table may have. The table reader reports each of these its own way.
bool ReadsAsLines(const std::string &temFile, uint64_t size)
{
    constexpr size_t Probe = 65536; // as far as the table reader looks for a NUL byte
    std::ifstream in(temFile, std::ios::binary);
    std::string head(Probe + 3, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    std::string_view text(head);
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        return false;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.substr(0, Probe).find('\0') != std::string_view::npos)
        return false;
    if (size <= FileGrid::DefaultMaxLineBytes)
        return true;
    LineReader lines;
    std::string_view line;
    if (!lines.Open(temFile))
        return false;
    while (lines.Next(line))
        if (line.size() > FileGrid::DefaultMaxLineBytes)
            return false;
    return lines.Error().empty();
}

// Up to this many of the top rows hold the header, as the table reader searches them.
constexpr int HeaderSearchRows = 10;

// The rows read once, in order, a block of the file at a time: only the top rows become a table, for
// the header; the rest are split straight from the block read. Results are those of ReadDecays. False
// when the file is left to ReadDecays (a text that is no plain table, or a read that failed).
bool ReadDecaysByLine(ModelSection &section, const std::string &temFile)
{
    LineReader lines;
    if (!lines.Open(temFile) || !ReadsAsLines(temFile, lines.FileSize()))
        return false;
    std::string_view line;
    std::string top;
    for (int kept = 0; kept < HeaderSearchRows && lines.Next(line);)
        if (IsTableRow(line)) {
            top.append(line).push_back('\n');
            ++kept;
        }
    if (!lines.Error().empty())
        return false;

    section.HasComponents = false;
    FileGrid head;
    head.LoadText(temFile, std::move(top));
    const TEMHeader &tem = *head.Tem;
    if (!head.IsTem)
        return true; // the table reader has said why

    // The rows in file order, with what decides the reading direction and the component count once
    // all are read.
    std::vector<EMDecay> decays;
    std::vector<int> shortRows;
    std::vector<float> stations; // of every row after the header
    std::unordered_set<std::string> components;
    std::string lastComponent;
    const size_t channels = StartDecays(section, head, temFile);
    WantedCells cells = DecayCells(tem);
    const auto take = [&](bool whole, int row) {
        stations.push_back(cells.Number(TStation));
        if (tem.HasComponent)
            if (const std::string_view c = cells.Text(TComponent); !c.empty() && c != lastComponent) {
                lastComponent.assign(c);
                components.insert(lastComponent);
            }
        if (whole)
            decays.push_back(RowDecay(cells, tem, channels));
        else if (cells.Count() > 0)
            shortRows.push_back(row);
    };
    int row = 1;
    for (; row < head.RowCount; ++row)
        take(cells.Read(head, row), row);
    // The store is sized from the bytes of the first rows after the top ones and of those left.
    constexpr int SampleRows = 64;
    const int firstByLine = row;
    const uint64_t topBytes = lines.Consumed();
    while (lines.Next(line)) {
        if (!IsTableRow(line))
            continue;
        if (row - firstByLine == SampleRows) {
            const uint64_t left =
                lines.FileSize() > lines.Consumed() ? lines.FileSize() - lines.Consumed() : 0;
            const uint64_t more = left * SampleRows / (lines.Consumed() - topBytes);
            decays.reserve(static_cast<size_t>(row + more + more / 16));
        }
        take(cells.ReadLine(lines.FromLine()), row++);
    }
    if (!lines.Error().empty())
        return false; // nothing of the section changed yet

    const size_t count = tem.HasComponent ? std::max<size_t>(components.size(), 1) : 1;
    section.Reversed = 3 * count < stations.size() + 1 && TruncSaturated<int32_t>(stations[3 * count - 1]) <
                                                              TruncSaturated<int32_t>(stations[0]);
    if (section.Reversed) {
        std::reverse(decays.begin(), decays.end());
        std::reverse(shortRows.begin(), shortRows.end());
    }
    ShortRows shortRowsSeen;
    for (int r : shortRows)
        shortRowsSeen.Add(r);
    for (const EMDecay &decay : decays)
        section.ComponentCounts[decay.Component] += 1;
    shortRowsSeen.Report(temFile);
    section.EMProfile->AddDecaysInStationOrder(std::move(decays));
    return true;
}

} // namespace

namespace {

template <class ReadFn>
void ReadCompanionTem(ModelSection &section, const std::string &sectionFile, ReadFn &&read)
{
    const std::string temFile = CompanionTem(sectionFile);
    if (temFile.empty() || !section.EMProfile)
        return;
    try {
        read(section, temFile);
    } catch (const std::exception &e) {
        // What was read before stays; the section stays loaded.
        ShowError(temFile + ":\n" + e.what());
    }
}

} // namespace

void ReadTEMDecays(ModelSection &section, const std::string &sectionFile)
{
    ReadCompanionTem(section, sectionFile, [](ModelSection &s, const std::string &temFile) {
        if (!ReadDecaysByLine(s, temFile))
            ReadDecays(s, temFile);
    });
}

void ReadTEMDecaysAsTable(ModelSection &section, const std::string &sectionFile)
{
    ReadCompanionTem(section, sectionFile, ReadDecays);
}
