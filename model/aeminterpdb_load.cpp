// Loading a line into its model section: from the inversion database, or from a section file chosen
// by its extension.

#include "core/myutils_files.h"
#include "model/aeminterpdb.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/sectionrows.h"
#include "model/temlinerows.h"
#include "model/temreader.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

namespace {

// A ".tem" data file as the TEM line reader sees it.
bool ReadTemDataFile(const std::string &fileName, LineRows &line)
{
    const FileGrid grid(fileName);
    if (!grid.IsTem)
        return false;
    const TEMHeader &tem = *grid.Tem;
    TemTable table;
    table.RowCount = static_cast<size_t>(std::max(grid.RowCount, 0));
    table.Cell = [&grid](size_t row, int column) { return grid.CellView(column, static_cast<int>(row)); };
    table.HeaderRow = static_cast<size_t>(std::max(grid.HeaderRow, 0));
    table.LineColumn = tem.LineColumn;
    table.StationColumn = tem.StationColumn;
    table.EastColumn = tem.EastColumn;
    table.NorthColumn = tem.NorthColumn;
    table.ElevationColumn = tem.ElevationColumn;
    table.ComponentColumn = tem.HasComponent ? tem.ComponentColumn : -1;
    table.CurrentColumn = tem.HasCurrent ? tem.CurrentColumn : -1;
    table.ChannelColumns = tem.ChannelColumns;
    for (size_t i = 0; i < tem.WindowCentres.size(); ++i)
        table.Channels.push_back(
            {tem.WindowCentres[i], i < tem.WindowWidths.size() ? tem.WindowWidths[i] : 0.0f});
    for (const UniqueValue &component : tem.Components)
        table.ComponentNames.push_back(component.text);
    return ReadTemLineRows(table, line);
}

} // namespace

bool AEMDB::LoadLine(ModelSection *section, const CDI &cdi)
{
    if (!section)
        return false;
    if (IsDatabase) {
        if (!IsConnected())
            return false;
        LineRows line;
        const bool read = LoadLineRows(line);
        LineName = line.LineName;
        // The stations read before a failure are shown (the message has said the read was incomplete):
        // a line that stops part-way is loaded with what it has, not hidden whole.
        FillSectionFromRows(*section, std::move(line), false);
        if (WithDecays)
            ReadTEMDecays(*section, section->FilePath);
        return read || !section->Stations.empty();
    }
    if (!AnsiFileExists(FileName))
        return false; // the constructor has said so
    std::string folder, name, base, extension;
    SplitPath(FileName, folder, name, base, extension);
    section->FileExtension = extension;
    bool result = false;
    if (SameText(extension, ".cdi")) {
        if (cdi.Style == 0)
            result = cdi.RLBottomOfLayer ? section->LoadCDIDepth(FileName, cdi, WithDecays)
                                         : section->LoadCDI(FileName, cdi, WithDecays);
        else
            result = section->LoadCDIFlat(FileName, cdi, WithDecays);
        LineName = section->LineName;
    } else if (SameText(extension, ".mtm") || SameText(extension, ".ipm") || SameText(extension, ".awb") ||
               SameText(extension, ".grd")) {
        result = SameText(extension, ".mtm")   ? section->LoadMTM(FileName)
                 : SameText(extension, ".ipm") ? section->LoadIPM(FileName)
                 : SameText(extension, ".awb") ? section->LoadAWB(FileName)
                                               : section->LoadGRD(FileName);
        LineName = section->LineName;
    } else if (SameText(extension, ".tem")) {
        LineRows line;
        result = ReadTemDataFile(FileName, line);
        LineName = line.LineName;
        if (result)
            FillSectionFromRows(*section, std::move(line), true);
    }
    return result;
}
