// LAS well logs: the curve mnemonics and units become rows 0 and 1, the data rows follow.

#include "tables/filegrid.h"

#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "tables/commatext.h"
#include "tables/textcase.h"

#include <algorithm>

namespace {

bool Begins(std::string_view line, std::string_view start)
{
    return line.substr(0, start.size()) == start;
}

bool BeginsUpper(std::string_view line, std::string_view start)
{
    return UpperCase(line.substr(0, start.size())) == start;
}

// The value of a header line: the text between its first '.' and its first ':'.
std::string_view HeaderValue(std::string_view line)
{
    const size_t dot = line.find('.');
    const size_t colon = line.find(':');
    if (dot == std::string_view::npos || colon == std::string_view::npos || colon <= dot)
        return {};
    return commatext::TrimBlanks(line.substr(dot + 1, colon - dot - 1));
}

void ApplyNullLine(std::string_view line, float &null)
{
    if (UpperCase(line).find("NULL") != std::string::npos)
        null = StrToFloatDefault(HeaderValue(line), null);
}

struct Curve {
    std::string mnemonic;
    std::string unit;
};

// A curve line 'DT   .US/M   60 520 32 00  : SONIC'. The unit stops at the first blank after the point:
// what follows it (API codes) is no part of the unit, and would otherwise shift the units row.
Curve ReadCurve(std::string_view line)
{
    const size_t colon = line.find(':');
    const std::string_view head = line.substr(0, colon);
    const size_t dot = head.find('.');
    if (dot == std::string_view::npos)
        return {std::string(commatext::TrimBlanks(head)), std::string()};
    std::string_view unit = head.substr(dot + 1);
    size_t stop = 0;
    while (stop < unit.size() && !commatext::IsBlank(unit[stop]))
        ++stop;
    return {std::string(commatext::TrimBlanks(head.substr(0, dot))), std::string(unit.substr(0, stop))};
}

} // namespace

void FileGrid::ParseLas()
{
    Null = -999.25f;
    Rows().Reset(Lines.SharedText(), CommaText);
    // A table parsed before holds its curve rows and data in the lines and its header aside: a
    // second parse (after a replace, added columns or another delimiter) splits those lines again.
    if (HeaderLines.Count() > 0) {
        for (size_t k = 0; k < HeaderLines.Count(); ++k) {
            const std::string_view line = HeaderLines.View(k);
            if (!BeginsUpper(line, "~C") && !BeginsUpper(line, "~A"))
                ApplyNullLine(line, Null);
        }
        SplitLinesIntoRows(0, CommaText);
        ColCount = RowCount > 0 ? CellCount(0) : 0;
        RowCount = static_cast<int>(Lines.Count());
        HeaderRow = 0;
        FirstDataRow = 2;
        ComputeColumnStats(-1);
        return;
    }
    const size_t count = Lines.Count();
    size_t i = 0;
    bool wrapped = false;
    bool version3 = false;
    // Sections are known by their first letter ("~C", "~Curve Information"), as the format defines.
    for (; i < count && !BeginsUpper(Lines.View(i), "~C"); ++i) {
        const std::string_view line = Lines.View(i);
        ApplyNullLine(line, Null);
        const std::string_view key = commatext::TrimBlanks(line.substr(0, line.find('.')));
        if (SameText(key, "WRAP"))
            wrapped = SameText(HeaderValue(line), "YES");
        else if (SameText(key, "VERS"))
            version3 = StrToFloatDefault(HeaderValue(line), 0) >= 3;
    }
    std::vector<Curve> curves;
    for (++i; i < count && !Begins(Lines.View(i), "~"); ++i) {
        const std::string_view line = Lines.View(i);
        ApplyNullLine(line, Null);
        // A blank line describes no curve.
        if (!Begins(line, "#") && !commatext::TrimBlanks(line).empty())
            curves.push_back(ReadCurve(line));
    }
    for (; i < count && !BeginsUpper(Lines.View(i), "~A"); ++i)
        ApplyNullLine(Lines.View(i), Null);

    if (version3 || i >= count) {
        // Without a curve and a data section there is nothing to show but the header.
        Lines.MoveFrontTo(count, HeaderLines);
        ShowMessage(version3 ? "LAS version 3 files are not read: " + FileName
                             : "No ~Curve and ~A sections in LAS file: " + FileName);
        RowCount = 0;
        return;
    }
    Lines.MoveFrontTo(i + 1, HeaderLines);
    std::vector<std::string> names, units;
    for (const Curve &curve : curves) {
        names.push_back(curve.mnemonic);
        units.push_back(curve.unit);
    }
    Lines.Insert(0, JoinCommaText(units));
    Lines.Insert(0, JoinCommaText(names));
    ColCount = static_cast<int>(names.size());
    for (size_t k = Lines.Count(); k-- > 2;)
        if (Begins(Lines.View(k), "#"))
            Lines.Delete(k);
    if (wrapped)
        UnwrapLasData(ColCount);
    Rows().AddRow(std::move(names));
    Rows().AddRow(std::move(units));
    SplitLinesIntoRows(2, CommaText);
    ColCount = static_cast<int>(curves.size());
    RowCount = static_cast<int>(Lines.Count());
    HeaderRow = 0;
    FirstDataRow = 2;
    ComputeColumnStats(-1);

    int bad = 0, firstBad = -1;
    for (int row = FirstDataRow; row < RowCount; ++row)
        if (CellCount(row) != static_cast<int>(curves.size()) && ++bad == 1)
            firstBad = row;
    if (bad > 0)
        ShowMessage(std::to_string(bad) + " data lines of " + FileName +
                    " do not hold one value per curve (" + std::to_string(curves.size()) +
                    " curves; first at row " + std::to_string(firstBad) +
                    "): their values may stand in the wrong columns.");
}

// A wrapped file spreads each depth step over several lines, the depth alone on the first. The values
// are taken in order, one row per curve count; a step that does not begin a line means the values and
// the curves disagree, and the data are refused rather than shown in the wrong rows.
void FileGrid::UnwrapLasData(int curveCount)
{
    std::vector<std::string> step;
    std::vector<std::string> rows;
    bool aligned = curveCount > 0;
    for (size_t k = 2; k < Lines.Count() && aligned; ++k) {
        bool lineStart = true;
        ForEachCell(Lines.View(k), CommaText, [&](std::string_view cell) {
            if (step.empty() && !lineStart)
                aligned = false;
            lineStart = false;
            step.emplace_back(cell);
            if (step.size() == static_cast<size_t>(curveCount)) {
                rows.push_back(JoinCommaText(step));
                step.clear();
            }
        });
    }
    if (!aligned || !step.empty()) {
        ShowMessage("The wrapped data of " + FileName +
                    " do not hold one value per curve for every depth step: the data are not read.");
        rows.clear();
    }
    Lines.Delete(2, Lines.Count() - 2);
    for (std::string &row : rows)
        Lines.Add(std::move(row));
}
