#include "tables/tablewriters.h"

#include "core/myutils_convert.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"

#include <QSaveFile>

#include <charconv>
#include <cstdio>
#include <vector>

bool WriteLinesCrLf(const std::string &fileName, const std::vector<std::string> &lines, std::string *reason)
{
    QSaveFile file(ToUi(fileName));
    bool ok = file.open(QIODevice::WriteOnly);
    for (size_t i = 0; ok && i < lines.size(); ++i)
        ok = file.write(lines[i].data(), static_cast<qint64>(lines[i].size())) ==
                 static_cast<qint64>(lines[i].size()) &&
             file.write("\r\n", 2) == 2;
    if (ok && file.commit())
        return true;
    const std::string why = "Cannot write file \"" + fileName + "\". " + FromUi(file.errorString());
    if (reason)
        *reason = why;
    else
        ShowError(why, "File Error");
    return false;
}

namespace {

// The column names of a filter such as 'East,North' or '"Line, no",Fid'.
std::vector<std::string> FilterNames(const std::string &filter)
{
    std::vector<std::string> names;
    ForEachCell(filter, SplitRule{',', true},
                [&](std::string_view name) { names.emplace_back(commatext::TrimBlanks(name)); });
    return names;
}

std::string Printf(const std::string &format, auto value)
{
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0)
        return {};
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<size_t>(size));
    return text;
}

bool ParseInt64(std::string_view text, long long &value)
{
    text = commatext::TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Prints the cells of one column in its C format, by the column's detected type.
class CellPrinter {
public:
    explicit CellPrinter(StatsCalculator *stats)
    {
        if (!stats)
            return;
        type_ = stats->Type();
        format_ = stats->CFormat();
        const std::string nullPattern = stats->NullPattern();
        if (type_ == StatsCalculator::IntegerType) {
            // Ten nines in a wide column's null pattern pass the 32-bit range, so integers print as 64-bit.
            if (!ParseInt64(nullPattern, nullInteger_))
                nullInteger_ = static_cast<long long>(NullValue);
            format_.insert(format_.size() - 1, "ll");
        }
        // Read as double: a float would round eastings, northings and wide null patterns to fewer digits
        // than the column shows.
        nullFloat_ = StrToDoubleDefault(nullPattern, static_cast<double>(NullValue));
    }

    std::string Print(std::string_view cell) const
    {
        switch (type_) {
        case StatsCalculator::IntegerType: {
            long long value = 0;
            if (!ParseInt64(cell, value) || value < INT32_MIN || value > INT32_MAX)
                value = nullInteger_;
            return Printf(format_, value);
        }
        case StatsCalculator::FloatType: return Printf(format_, StrToDoubleDefault(cell, nullFloat_));
        case StatsCalculator::StringType: return Printf(format_, std::string(cell).c_str());
        default: return {};
        }
    }

private:
    int type_ = -1;
    std::string format_;
    long long nullInteger_ = 0;
    double nullFloat_ = 0;
};

// One column of ASEG-GDF data. Numbers are printed in the column's format and right-aligned in a field
// one wider than the widest of them (a null pattern or a value given more decimals than it had can
// fill the format's whole width), so that every field starts with a blank and readers that split at
// blanks read the fields back apart.
struct GdfColumn {
    CellPrinter printer;
    int width = 0; // 0: printed as they come (texts start with their own blank)

    std::string Field(std::string_view cell) const
    {
        std::string text = printer.Print(cell);
        if (static_cast<int>(text.size()) < width)
            text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
        return text;
    }
};

// The layout of every column, or of one.
std::vector<GdfColumn> GdfLayout(FileGrid &grid, int only = -1)
{
    grid.ComputeColumnStats(-1);
    std::vector<GdfColumn> layout;
    const int first = only >= 0 ? only : 0;
    const int last = only >= 0 ? only : grid.ColCount - 1;
    for (int col = first; col <= last; ++col) {
        StatsCalculator *stats = grid.GetColumnStats(col);
        GdfColumn column{CellPrinter(stats), 0};
        if (stats && stats->Type() != StatsCalculator::StringType) {
            size_t widest = 0;
            for (int row = grid.HeaderRow + 1; row < grid.RowCount; ++row)
                widest = std::max(widest, column.printer.Print(grid.CellView(col, row)).size());
            column.width = static_cast<int>(widest) + 1;
        }
        layout.push_back(std::move(column));
    }
    return layout;
}

} // namespace

bool SaveCSV(FileGrid &grid, const std::string &fileName, const std::string &filter, bool skipNulls)
{
    const std::string target = fileName.empty() ? grid.FileName + ".csv" : fileName;
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(std::max(grid.RowCount, 0)));
    if (filter.empty()) {
        for (int row = 0; row < grid.RowCount; ++row)
            lines.push_back(JoinCommaText(grid.RowCells(row)));
        return WriteLinesCrLf(target, lines);
    }
    const std::vector<std::string> names = FilterNames(filter);
    std::vector<int> chosen;
    for (int col = 0; col < grid.ColCount; ++col) {
        const std::string header = grid.GetCell(col, grid.HeaderRow);
        if (!header.empty() && std::find(names.begin(), names.end(), header) != names.end())
            chosen.push_back(col);
    }
    std::vector<std::string> cells(chosen.size());
    for (int row = 0; row < grid.RowCount; ++row) {
        bool hasNull = false;
        for (size_t i = 0; i < chosen.size(); ++i) {
            cells[i] = grid.GetCell(chosen[i], row);
            hasNull = hasNull || grid.IsNullCell(chosen[i], row);
        }
        if (skipNulls && hasNull && row != grid.HeaderRow)
            continue;
        lines.push_back(JoinCommaText(cells));
    }
    return WriteLinesCrLf(target, lines);
}

std::string GetCellFormatted(FileGrid &grid, int col, int row)
{
    grid.ComputeColumnStats(-1);
    return CellPrinter(grid.GetColumnStats(col)).Print(grid.CellView(col, row));
}

bool SaveGdfData(FileGrid &grid, const std::string &fileName)
{
    if (fileName.empty())
        return false;
    const std::vector<GdfColumn> layout = GdfLayout(grid);
    std::vector<std::string> lines;
    for (int row = grid.HeaderRow + 1; row < grid.RowCount; ++row) {
        std::string line;
        for (int col = 0; col < grid.ColCount; ++col)
            line += layout[static_cast<size_t>(col)].Field(grid.CellView(col, row));
        lines.push_back(std::move(line));
    }
    return WriteLinesCrLf(fileName, lines);
}

std::string ColumnDefnLine(FileGrid &grid, int col)
{
    grid.ComputeColumnStats(-1);
    StatsCalculator *stats = grid.GetColumnStats(col);
    if (!stats)
        return {};
    std::string line = stats->DefnLine(col + 1, grid.GetCell(col, grid.HeaderRow), "");
    const std::vector<GdfColumn> layout = GdfLayout(grid, col);
    const int width = layout.empty() ? 0 : layout.front().width;
    const std::string format = stats->FortranFormat();
    const size_t at = line.find(":" + format, line.find("RT=;"));
    if (width > 0 && at != std::string::npos && !format.empty() && format[0] != 'A') {
        const size_t point = format.find('.');
        const std::string wider = format.substr(0, 1) + std::to_string(width) +
                                  (point == std::string::npos ? std::string() : format.substr(point));
        line.replace(at + 1, format.size(), wider);
    }
    return line;
}

void WriteTabHeader(const FileGrid &grid)
{
    if (grid.ColumnNames.empty() || grid.ColumnNames.size() != grid.ColumnFormats.size())
        return;
    std::vector<std::string> lines = {
        "!table",
        "!version 300",
        "!charset WindowsLatin1",
        " ",
        "Definition Table",
        "  File \"" + grid.Name + ".dat\"",
        "  Type ASCII Delimiter 32 Charset \"WindowsLatin1\"",
        "  Fields " + std::to_string(grid.ColumnNames.size()),
    };
    for (size_t i = 0; i < grid.ColumnNames.size(); ++i)
        lines.push_back("    " + grid.ColumnNames[i] + "  " +
                        FormatToTabFieldType(grid.ColumnFormats[i].Text) + ";");
    WriteLinesCrLf(grid.Folder + grid.Name + grid.Ext + "_.tab", lines);
}

std::string FormatToTabFieldType(const std::string &format)
{
    if (format.empty())
        return format;
    const std::string rest = format.substr(1);
    switch (format[0]) {
    case 'A':
    case 'a': return "    String (" + std::to_string(StrToIntDefault(rest, 20)) + ")";
    case 'I':
    case 'i': return "    Integer";
    case 'F':
    case 'f': {
        int width = 10, decimals = 4;
        const size_t point = rest.find('.');
        if (point != std::string::npos) {
            width = StrToIntDefault(rest.substr(0, point), 10);
            decimals = StrToIntDefault(rest.substr(point + 1), 4);
        }
        return "    Decimal (" + std::to_string(width) + ", " + std::to_string(decimals) + ")";
    }
    default: return format;
    }
}
