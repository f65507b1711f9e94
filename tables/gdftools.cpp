/*
 * Works with the files that go with a table: it writes the column names and the data and
 * definition pair, takes column names from a definition file, and turns definition lines into
 * import template entries. It also builds the field listing of a table and a line export with one
 * extra cell. The functions keep no state between calls; what they need comes from the table or
 * lines passed in.
 */
#include "tables/gdftools.h"

#include "core/inlines.h"
#include "core/myutils_files.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/tablewriters.h"
#include "tables/textcase.h"

namespace {

// Empty parts are kept, and empty text gives one empty part, so the result always has a first
// element.
std::vector<std::string> SplitAt(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

bool StartsWith(const std::string &text, const char *start)
{
    return text.rfind(start, 0) == 0;
}

} // namespace

std::vector<std::vector<std::string>> DfnFieldRows(const FileGrid &table)
{
    std::vector<std::vector<std::string>> rows = {
        {"No", "Field", "Format", "Width", "Prec", "Start", "End", "Range"}};
    int start = 1;
    for (size_t i = 0; i < table.ColumnNames.size(); ++i) {
        if (i >= table.ColumnFormats.size()) {
            // A column without a format gets a row of eight empty cells, so row i + 1 still
            // belongs to column i; start does not move.
            rows.emplace_back(8);
            continue;
        }
        const ColumnFormat &f = table.ColumnFormats[i];
        // Positions count from 1 and include both ends: widths 10 and 8 give "1-10" and "11-18".
        const int end = start + f.Type.Width - 1;
        const std::string from = std::to_string(start), to = std::to_string(end);
        rows.push_back({std::to_string(i + 1), SanitiseName(table.ColumnNames[i]), f.Text,
                        std::to_string(f.Type.Width), std::to_string(f.Type.Precision), from, to,
                        from + "-" + to});
        start += f.Type.Width;
    }
    return rows;
}

bool SaveNamFile(const FileGrid &table, std::string &written)
{
    // Set before writing, so the caller can name the file even when the write fails.
    written = table.Folder + table.Name + ".nam";
    return WriteLinesCrLf(written, table.ColumnNames);
}

// False with an empty reason means there was no definition file to use; false with a reason means
// one was found without fields. The table is unchanged in both cases.
bool TryDfnLoad(FileGrid &table, std::string &reason)
{
    reason.clear();
    if (table.FileName.empty())
        return false;
    const auto dfn = ResolvePathCase(table.Folder + table.Name + ".dfn");
    if (!dfn)
        return false;
    const FileGrid definitions(*dfn);
    if (definitions.ColumnNames.empty()) {
        reason = *dfn + ": no field definitions found, so the table keeps its columns.";
        return false;
    }
    // The names go in as a new first line, moving the others down by one, and the whole table is
    // then parsed again.
    table.Lines.Insert(0, JoinCommaText(definitions.ColumnNames));
    table.ParseTable();
    return true;
}

bool SaveGdf(FileGrid &table, const std::string &datFile, std::vector<std::string> &defnLines)
{
    std::string folder, nameExt, base, ext;
    SplitPath(datFile, folder, nameExt, base, ext);
    return SaveGdfPair(table, datFile, folder + base + ".dfn", defnLines);
}

std::vector<std::string> I3Entries(const std::vector<std::string> &dfnLines)
{
    std::vector<std::string> entries = {
        "[IMPORT ARCHIVE]",
        "FILEHEADER\t1",
        "RECORDFORM\tDELIM,\"\t\",\"\",\"\",\"\\\"\"\"",
        "SKIPSTRING \"/\"\"",
    };
    for (size_t i = 1; i < dfnLines.size(); ++i) {
        const std::string &line = dfnLines[i];
        const std::vector<std::string> parts =
            SplitAt(line.size() > 19 ? line.substr(19) : std::string(), ':');
        if (parts.size() < 3)
            continue;
        const std::string &type = parts[1];
        const char letter = type.empty() ? '\0' : FoldCase(type[0]);
        const std::string format = type.empty() ? std::string() : type.substr(1);
        std::string width;
        if (letter == 'i') {
            width = format;
        } else if (letter == 'f') {
            // Only width.precision gives a width here: "10.2" yields 10, while "10" leaves it
            // empty.
            const std::vector<std::string> pieces = SplitAt(format, '.');
            if (pieces.size() == 2)
                width = pieces[0];
        }
        const std::string channel = letter == 'i' ? ",LONG" : ",DOUBLE";
        const std::string null = StartsWith(parts[2], "NULL=") ? parts[2].substr(5) : std::string(",");
        std::string label = parts[0];
        if (parts.size() > 3 && StartsWith(parts[3], "NAME="))
            label = parts[3].substr(5);
        else if (parts.size() > 4 && StartsWith(parts[4], "NAME="))
            label = parts[4].substr(5);
        // Each entry is one string holding two lines, DATA and CHAN. The number follows the line's
        // position, so a skipped line leaves a gap.
        entries.push_back("DATA\t" + std::to_string(i - 1) + "," + width + ",NORMAL,,," + null + ",\nCHAN\t" +
                          parts[0] + channel + ",NORMAL," + width + ",0,LABEL=\"" + label + "\"");
    }
    return entries;
}

std::vector<std::string> LastNonEmptyCellLines(const FileGrid &table)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(table.RowCount));
    for (int row = 0; row < table.RowCount; ++row) {
        std::string line = table.GetLine(row);
        // Searching from column 15 down to 6 finds the last filled cell: with 6 and 9 filled, 9 is
        // appended in quotes. If all ten are empty, the line stays as it is.
        for (int col = 15; col >= 6; --col) {
            const std::string_view cell = table.CellView(col, row);
            if (!cell.empty()) {
                line += ",\"" + std::string(cell) + "\"";
                break;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
