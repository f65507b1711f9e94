#include "tables/tablewriters.h"

#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "core/workers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

bool WriteLinesCrLf(const std::string &fileName, const std::vector<std::string> &lines, std::string *reason)
{
    ReplacingFileDevice file(fileName);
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

// Rows printed by one job of the workers.
constexpr size_t JobRows = 8192;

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
        ParseFormat();
    }

    std::string Print(std::string_view cell) const
    {
        std::string text;
        Append(text, cell);
        return text;
    }

    // Appends what Print gives. The formats the statistics make ("%8lld", "%10.3f", " %-6s") are
    // printed without printf, which would cost most of a large table's save.
    void Append(std::string &out, std::string_view cell) const
    {
        switch (type_) {
        case StatsCalculator::IntegerType: {
            long long value = 0;
            if (!ParseInt64(cell, value) || value < INT32_MIN || value > INT32_MAX)
                value = nullInteger_;
            if (!simple_) {
                out += Printf(format_, value);
                return;
            }
            char digits[32];
            const auto r = std::to_chars(digits, digits + sizeof digits, value);
            PadLeft(out, std::string_view(digits, static_cast<size_t>(r.ptr - digits)));
            return;
        }
        case StatsCalculator::FloatType: {
            const double value = StrToDoubleDefault(cell, nullFloat_);
            char digits[400];
            const auto r = simple_ ? std::to_chars(digits, digits + sizeof digits, value,
                                                   std::chars_format::fixed, precision_)
                                   : std::to_chars_result{nullptr, std::errc::value_too_large};
            if (r.ec != std::errc() || !std::isfinite(value)) {
                out += Printf(format_, value);
                return;
            }
            PadLeft(out, std::string_view(digits, static_cast<size_t>(r.ptr - digits)));
            return;
        }
        case StatsCalculator::StringType: {
            if (!simple_) {
                out += Printf(format_, std::string(cell).c_str());
                return;
            }
            // As %s: the text ends at a NUL byte.
            cell = cell.substr(0, cell.find('\0'));
            out += ' ';
            out += cell;
            if (cell.size() < static_cast<size_t>(width_))
                out.append(static_cast<size_t>(width_) - cell.size(), ' ');
            return;
        }
        default: return;
        }
    }

private:
    // Recognises the statistics' own formats; anything else is left to printf.
    void ParseFormat()
    {
        const auto number = [this](size_t &at, int &value) {
            const auto r = std::from_chars(format_.data() + at, format_.data() + format_.size(), value);
            const bool ok = r.ec == std::errc() && r.ptr != format_.data() + at;
            at = static_cast<size_t>(r.ptr - format_.data());
            return ok;
        };
        size_t at = 0;
        switch (type_) {
        case StatsCalculator::IntegerType:
            simple_ = format_.size() > 4 && format_[0] == '%' && number(++at, width_) &&
                      format_.substr(at) == "lld";
            break;
        case StatsCalculator::FloatType:
            simple_ = format_.size() > 3 && format_[0] == '%' && number(++at, width_) &&
                      at < format_.size() && format_[at] == '.' && number(++at, precision_) &&
                      format_.substr(at) == "f";
            break;
        case StatsCalculator::StringType:
            at = 3;
            simple_ = format_.rfind(" %-", 0) == 0 && number(at, width_) && format_.substr(at) == "s";
            break;
        default: break;
        }
        simple_ = simple_ && width_ >= 0 && width_ < 4096 && precision_ >= 0 && precision_ < 100;
    }

    void PadLeft(std::string &out, std::string_view text) const
    {
        if (text.size() < static_cast<size_t>(width_))
            out.append(static_cast<size_t>(width_) - text.size(), ' ');
        out += text;
    }

    int type_ = -1;
    std::string format_;
    long long nullInteger_ = 0;
    double nullFloat_ = 0;
    bool simple_ = false;
    int width_ = 0;
    int precision_ = 0;
};

// One column of ASEG-GDF data. Numbers are printed in the column's format and right-aligned in a field
// one wider than the widest of them (a null pattern or a value given more decimals than it had can
// fill the format's whole width), so that every field starts with a blank and readers that split at
// blanks read the fields back apart.
struct GdfColumn {
    CellPrinter printer;
    int width = 0; // 0: printed as they come (texts start with their own blank)

    // Appends the field; scratch is working space.
    void Append(std::string &out, std::string_view cell, std::string &scratch) const
    {
        scratch.clear();
        printer.Append(scratch, cell);
        if (static_cast<int>(scratch.size()) < width)
            out.append(static_cast<size_t>(width) - scratch.size(), ' ');
        out += scratch;
    }
};

// The layout of every column, or of one. The rows are read one at a time, each split once.
std::vector<GdfColumn> GdfLayout(FileGrid &grid, int only = -1)
{
    grid.ComputeColumnStats(-1);
    std::vector<GdfColumn> layout;
    const int first = only >= 0 ? only : 0;
    const int last = only >= 0 ? only : grid.ColCount - 1;
    std::vector<bool> measured;
    for (int col = first; col <= last; ++col) {
        StatsCalculator *stats = grid.GetColumnStats(col);
        layout.push_back(GdfColumn{CellPrinter(stats), 0});
        measured.push_back(stats && stats->Type() != StatsCalculator::StringType);
    }
    std::vector<size_t> widest(layout.size(), 0);
    bool any = false;
    for (const bool m : measured)
        any = any || m;
    // A row shorter than the table prints its missing cells as empty ones. The rows are measured in
    // jobs on the machine's cores, each worker keeping its own widths.
    const size_t threads = WorkerThreads();
    // A cache line of its own each: a worker changes its texts' lengths at every cell, and workers
    // whose parts shared a line would fight over it.
    struct alignas(64) Widths {
        std::vector<size_t> widest;
        std::vector<bool> missing;
        std::string text;
    };
    std::vector<Widths> parts(
        threads, Widths{std::vector<size_t>(layout.size(), 0), std::vector<bool>(layout.size(), false), {}});
    const int firstRow = grid.HeaderRow + 1;
    const size_t rows = static_cast<size_t>(std::max(grid.RowCount - firstRow, 0));
    const size_t jobs = any ? (rows + JobRows - 1) / JobRows : 0;
    grid.CellCount(firstRow); // the rows are made before the workers read them
    RunInOrder(
        jobs, threads,
        [&](size_t job, size_t worker) {
            Widths &part = parts[worker];
            const int end = firstRow + static_cast<int>(std::min(rows, (job + 1) * JobRows));
            for (int row = firstRow + static_cast<int>(job * JobRows); row < end; ++row) {
                int cells = 0;
                grid.ForEachCellOfRow(row, [&](int col, std::string_view cell) {
                    cells = col + 1;
                    const int i = col - first;
                    if (i < 0 || i >= static_cast<int>(layout.size()) || !measured[static_cast<size_t>(i)])
                        return;
                    part.text.clear();
                    layout[static_cast<size_t>(i)].printer.Append(part.text, cell);
                    part.widest[static_cast<size_t>(i)] =
                        std::max(part.widest[static_cast<size_t>(i)], part.text.size());
                });
                for (int i = std::max(cells - first, 0); i < static_cast<int>(layout.size()); ++i)
                    part.missing[static_cast<size_t>(i)] = true;
            }
        },
        [](size_t, size_t) {});
    std::vector<bool> missing(layout.size(), false);
    std::string text;
    for (const Widths &part : parts)
        for (size_t i = 0; i < layout.size(); ++i) {
            widest[i] = std::max(widest[i], part.widest[i]);
            missing[i] = missing[i] || part.missing[i];
        }
    for (size_t i = 0; i < layout.size(); ++i)
        if (measured[i]) {
            if (missing[i]) {
                text.clear();
                layout[i].printer.Append(text, std::string_view());
                widest[i] = std::max(widest[i], text.size());
            }
            layout[i].width = static_cast<int>(widest[i]) + 1;
        }
    return layout;
}

// Writes bytes beside the file, put in place only when all went well.
class BufferedSave {
public:
    explicit BufferedSave(const std::string &fileName) : name_(fileName), file_(fileName)
    {
        ok_ = file_.open(QIODevice::WriteOnly);
    }
    void Write(std::string_view bytes)
    {
        ok_ = ok_ && file_.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                         static_cast<qint64>(bytes.size());
    }
    bool Commit()
    {
        ok_ = ok_ && file_.commit();
        if (!ok_)
            ShowError("Cannot write file \"" + name_ + "\". " + FromUi(file_.errorString()), "File Error");
        return ok_;
    }

private:
    std::string name_;
    ReplacingFileDevice file_;
    bool ok_ = false;
};

bool WriteGdfRows(FileGrid &grid, const std::vector<GdfColumn> &layout, const std::string &fileName)
{
    BufferedSave out(fileName);
    // Each job's rows are printed on a worker and written in order.
    const size_t threads = WorkerThreads();
    // A cache line of its own each, as Widths above.
    struct alignas(64) Printed {
        std::string bytes;
        std::string scratch;
    };
    std::vector<Printed> parts(threads);
    const int firstRow = grid.HeaderRow + 1;
    const size_t rows = static_cast<size_t>(std::max(grid.RowCount - firstRow, 0));
    grid.CellCount(firstRow); // the rows are made before the workers read them
    RunInOrder((rows + JobRows - 1) / JobRows, threads,
               [&](size_t job, size_t worker) {
                   Printed &part = parts[worker];
                   part.bytes.clear();
                   const int end = firstRow + static_cast<int>(std::min(rows, (job + 1) * JobRows));
                   for (int row = firstRow + static_cast<int>(job * JobRows); row < end; ++row) {
                       int col = 0;
                       grid.ForEachCellOfRow(row, [&](int c, std::string_view cell) {
                           if (c < grid.ColCount) {
                               layout[static_cast<size_t>(c)].Append(part.bytes, cell, part.scratch);
                               col = c + 1;
                           }
                       });
                       for (; col < grid.ColCount; ++col)
                           layout[static_cast<size_t>(col)].Append(part.bytes, std::string_view(),
                                                                   part.scratch);
                       part.bytes += "\r\n";
                   }
               },
               [&](size_t, size_t worker) { out.Write(parts[worker].bytes); });
    return out.Commit();
}

// The definition line of a column laid out with the given width.
std::string DefnLineOfWidth(FileGrid &grid, int col, int width)
{
    StatsCalculator *stats = grid.GetColumnStats(col);
    if (!stats)
        return {};
    std::string line = stats->DefnLine(col + 1, grid.GetCell(col, grid.HeaderRow), "");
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
    return WriteGdfRows(grid, GdfLayout(grid), fileName);
}

std::string ColumnDefnLine(FileGrid &grid, int col)
{
    grid.ComputeColumnStats(-1);
    const std::vector<GdfColumn> layout = GdfLayout(grid, col);
    return DefnLineOfWidth(grid, col, layout.empty() ? 0 : layout.front().width);
}

bool SaveGdfPair(FileGrid &grid, const std::string &dataFile, const std::string &definitionFile,
                 std::vector<std::string> &definitionLines)
{
    definitionLines.clear();
    if (dataFile.empty())
        return false;
    const std::vector<GdfColumn> layout = GdfLayout(grid);
    for (int col = 0; col < grid.ColCount; ++col)
        definitionLines.push_back(DefnLineOfWidth(grid, col, layout[static_cast<size_t>(col)].width));
    return WriteLinesCrLf(definitionFile, definitionLines) && WriteGdfRows(grid, layout, dataFile);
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
