// Filling a surface from other files: DXF polylines and a grid sampled along the line.
#include "model/interpline.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "grids/griddatadb.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFile>

#include <cmath>

namespace {

std::string Trimmed(const QByteArray &line)
{
    return line.trimmed().toStdString();
}

bool IsWord(const QByteArray &line, const char *word)
{
    // Only a trailing CR is dropped: a name with blanks around it is not the entity name.
    QByteArray text = line;
    if (text.endsWith('\r'))
        text.chop(1);
    return text.compare(word, Qt::CaseInsensitive) == 0;
}

double WholeOrNull(double value)
{
    return value == NullValue ? value : std::trunc(value);
}

} // namespace

bool InterpLine::ImportDXF(const std::string &fileName, ModelSection &section, int mode)
{
    QFile file(ToUi(fileName));
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError("Error reading file: " + fileName);
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    section.ComputeExtents();
    dotlist read;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!IsWord(lines[i], "VERTEX")) {
            ++i;
            continue;
        }
        // A vertex cut off by the end of the file is a damaged file, not a short polyline.
        if (i + 8 >= lines.size()) {
            ShowError("Error reading file: " + fileName);
            return false;
        }
        const double x = WholeOrNull(StrToCoordinateDefault(Trimmed(lines[i + 4]), NullValue));
        const auto rl = static_cast<float>(WholeOrNull(StrToFloatDefault(Trimmed(lines[i + 6]), NullValue)));
        int32_t station = -99999;
        double east = NullValue, north = NullValue;
        if (mode == 1) {
            east = x;
            section.StationAtEast(east, station, north);
        } else if (mode == 2) {
            north = x;
            section.StationAtNorth(north, station, east);
        } else {
            station = TruncSaturated<int32_t>(x);
            section.StationPosition(station, east, north);
        }
        const bool last = IsWord(QByteArray(lines[i + 8]).trimmed(), "SEQEND");
        i += last ? 9 : 8;
        // A vertex off the line has no station to stand at; the interpretation file drops such rows too.
        if (station == -99999)
            continue;
        read.emplace_back(LineName, station, rl, WholeOrNull(east), WholeOrNull(north),
                          static_cast<uint8_t>(last), 0, 1, 0, NullValue, NullValue, 1, 0.0f);
    }
    Clear();
    for (const dot &d : read)
        AddNode(LineName, d.Station, d.RL, d.East, d.North, d.EndPoint, 0, 1, 0, NullValue, NullValue, 1,
                0.0f);
    // The user chose to replace the surface's file, unreadable or not.
    if (UnreadFile == FileName)
        UnreadFile.clear();
    return true;
}

bool InterpLine::LoadGrid(const std::string &gridFileName, ModelSection &section, float factor, float offset)
{
    if (!QFile::exists(ToUi(gridFileName)))
        return false;
    Clear();
    FileName = gridFileName;
    GridDataDB grid(gridFileName, false);
    grid.SetFileName(gridFileName, ".grd");
    grid.ReportErrors = false;
    // The header is checked against the file's size here, before any cell is allocated.
    if (!grid.ReadGridHeader(gridFileName)) {
        ShowError("Error reading grid file: " + gridFileName + "\n" + grid.LastError);
        return false;
    }
    section.ComputeExtents();
    const double midEast = (section.MinEast + section.MaxEast) / 2;
    const double midNorth = (section.MinNorth + section.MaxNorth) / 2;
    if (!GridExtentsContain(grid.ImageMinEast, grid.ImageMaxEast, grid.ImageMinNorth, grid.ImageMaxNorth,
                            midEast, midNorth))
        return true;
    if (!grid.ReadGrid(gridFileName)) {
        ShowError("Error reading grid file: " + gridFileName + "\n" + grid.LastError);
        return false;
    }
    for (const modelStation &s : section.Stations) {
        const float v = grid.ValueAt(s.East, s.North);
        if (v > -1e32f)
            AddNode(LineName, s.Station, v * factor + offset, s.East, s.North, 0, 0, 1, 0, 0.0f, 0.0f, 1,
                    0.0f);
    }
    return true;
}
