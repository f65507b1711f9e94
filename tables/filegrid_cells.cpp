/*
 * Reads and edits a table kept in two parallel forms, the raw text in Lines and the split cells in
 * the store behind Rows(). Cell reads go through CellView, which turns a negative index into an
 * empty cell. Rows are removed from both forms, so that one index means the same row in each.
 * SetCell changes the store alone while SaveLines writes Lines, so a cell edit by itself does not
 * reach the file.
 */
#include "tables/filegrid.h"

#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/textcase.h"

std::string_view FileGrid::CellView(int col, int row) const
{
    if (col < 0 || row < 0)
        return {};
    return Rows().CellView(static_cast<size_t>(col), static_cast<size_t>(row));
}

std::string FileGrid::GetCell(int col, int row) const
{
    return std::string(CellView(col, row));
}

float FileGrid::GetCellFloat(int col, int row) const
{
    return StrToFloatDefault(CellView(col, row), NullValue);
}

double FileGrid::GetCellDouble(int col, int row) const
{
    return StrToDoubleDefault(CellView(col, row), static_cast<double>(NullValue));
}

int FileGrid::GetCellInt(int col, int row, int defaultValue) const
{
    return StrToIntDefault(CellView(col, row), defaultValue);
}

bool FileGrid::IsNullCell(int col, int row) const
{
    // The comparison is by number, not by text: with Null at -5, both '-5' and '-5.0' count as
    // null.
    return StrToFloatDefault(CellView(col, row), NullValue) == Null;
}

int FileGrid::CellCount(int row) const
{
    return row < 0 ? 0 : static_cast<int>(Rows().CellCount(static_cast<size_t>(row)));
}

std::vector<std::string> FileGrid::RowCells(int row) const
{
    return row < 0 ? std::vector<std::string>() : Rows().Cells(static_cast<size_t>(row));
}

void FileGrid::SetCell(int col, int row, const std::string &text)
{
    if (col >= 0 && row >= 0)
        Rows().SetCell(static_cast<size_t>(col), static_cast<size_t>(row), text);
}

void FileGrid::SetCellOrAppend(int col, int row, const std::string &text)
{
    if (!IsValidRow(row) || col < 0)
        return;
    // In a row of 3 cells, column 2 is overwritten, column 3 is appended and column 4 is ignored,
    // so no gap is made. The raw line grows only when the store accepts the new cell.
    const int count = CellCount(row);
    if (col < count) {
        SetCell(col, row, text);
    } else if (col == count && Rows().AppendCell(static_cast<size_t>(row), text)) {
        Lines.Set(static_cast<size_t>(row), std::string(Lines.View(static_cast<size_t>(row))) + "," + text);
    }
}

void FileGrid::ClearCell(int col, int row)
{
    SetCell(col, row, std::string());
}

void FileGrid::ClearColumn(int col)
{
    // Starts at row 0, so the header's cell is emptied too.
    for (int row = 0; row < static_cast<int>(Rows().Count()); ++row)
        ClearCell(col, row);
}

std::string FileGrid::GetLine(int row) const
{
    return row < 0 ? std::string() : Lines.Get(static_cast<size_t>(row));
}

void FileGrid::DeleteRow(int row)
{
    if (!IsValidRow(row))
        return;
    Lines.Delete(static_cast<size_t>(row));
    Rows().Delete(static_cast<size_t>(row));
}

bool FileGrid::RemoveSequentialDuplicates(int colA, int colB)
{
    if (!IsValidColumn(colA) || !IsValidColumn(colB))
        return false;
    // The rows to drop are found in one pass and removed together: deleting them one by one would move
    // the rest of a large table for every duplicate.
    std::string refA = GetCell(colA, FirstDataRow);
    std::string refB = GetCell(colB, FirstDataRow);
    const int rowCount = static_cast<int>(Rows().Count());
    std::vector<char> drop(static_cast<size_t>(std::max(rowCount, 0)), 0);
    for (int row = FirstDataRow + 1; row < rowCount; ++row) {
        // Each row is compared with the one just above it, dropped or not: second values 5, 5, 6,
        // 5 under one first value lose only the second row.
        std::string a = GetCell(colA, row);
        std::string b = GetCell(colB, row);
        if (!SameText(a, refA))
            refA = std::move(a);
        else if (SameText(b, refB))
            drop[static_cast<size_t>(row)] = 1;
        refB = std::move(b);
    }
    // Goes from the bottom up, so a deletion leaves the indexes still to visit unchanged. With
    // rows 4 to 6 marked, first walks back to 4, three rows go at once and the scan resumes at 3.
    for (int row = rowCount - 1; row > FirstDataRow;) {
        if (!drop[static_cast<size_t>(row)]) {
            --row;
            continue;
        }
        int first = row;
        while (first - 1 > FirstDataRow && drop[static_cast<size_t>(first - 1)])
            --first;
        Lines.Delete(static_cast<size_t>(first), static_cast<size_t>(row - first + 1));
        Rows().Delete(static_cast<size_t>(first), static_cast<size_t>(row - first + 1));
        row = first - 1;
    }
    RowCount = static_cast<int>(Rows().Count());
    return true;
}

bool FileGrid::ReplaceAllText(const std::string &find, const std::string &replace)
{
    std::string text = Lines.JoinedText();
    const bool found = !find.empty() && text.find(find) != std::string::npos;
    // Replacing raw text can alter the separators, so the table is parsed again, even when found
    // is false.
    Lines.AssignText(ReplaceAllIgnoreCase(text, find, replace));
    ParseTable();
    return found;
}

bool FileGrid::SaveLines(const std::string &fileName) const
{
    ReplacingFileDevice file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    // The first short write ends the loop and keeps commit from running.
    for (size_t i = 0; ok && i < Lines.Count(); ++i) {
        const std::string_view line = Lines.View(i);
        ok = file.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size()) &&
             file.write("\r\n", 2) == 2;
    }
    ok = ok && file.commit();
    if (!ok)
        ShowError("Can't write file: " + fileName + ": " + FromUi(file.errorString()), "File Error");
    return ok;
}
