#include "tables/stringgrid.h"

#include "core/myutils_convert.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSaveFile>

#include <algorithm>

bool StringGridToCSV(const StringGrid *grid, const std::string &fileName, std::string *reason)
{
    if (!grid)
        return false;
    QSaveFile file(ToUi(fileName));
    const auto failed = [&file, reason] {
        if (reason)
            *reason = FromUi(file.errorString());
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    std::string line;
    bool ok = true;
    for (int row = 0; ok && row < grid->RowCount(); ++row) {
        line.clear();
        for (int col = 0; col < grid->ColCount(); ++col) {
            if (col)
                line.push_back(',');
            // Quoted with inner quotes doubled, so that the file reads back into the same cells.
            line += QuoteCommaText(grid->Cell(col, row));
        }
        // An empty line is no row to the reader: a row without text keeps its place as "".
        if (line.empty())
            line = "\"\"";
        line += "\r\n";
        ok = file.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size());
    }
    if (!ok || !file.commit())
        return failed();
    return true;
}

bool CopyStringGrid(const StringGrid *source, StringGrid *target)
{
    if (!source || !target)
        return false;
    target->CopyCells(*source);
    return true;
}

bool LoadFileIntoStringGrid(StringGrid *grid, const std::string &fileName)
{
    if (!grid)
        return false;
    const FileGrid table(fileName);
    table.ToStringGrid(*grid);
    return true;
}

void FitGridColumnWidth(StringGrid *grid, int column, int minimum, int maximum)
{
    if (!grid || column < 0 || column >= grid->ColCount())
        return;
    const QFontMetrics metrics(grid->Font);
    const QFontMetricsF exact(grid->Font);
    // A column of a large table has a million texts: each is first sized from its characters' advances,
    // and only those near the widest are measured as the font draws them.
    double advance[128];
    for (int c = 0; c < 128; ++c)
        advance[c] = exact.horizontalAdvance(QChar(c));
    const double wide = exact.maxWidth();
    std::vector<std::pair<double, int>> estimates;
    estimates.reserve(static_cast<size_t>(grid->RowCount()));
    double widest = 0;
    for (int row = 0; row < grid->RowCount(); ++row) {
        const std::string text = grid->Cell(column, row);
        double w = 0;
        for (char ch : text)
            w += static_cast<unsigned char>(ch) < 128 ? advance[static_cast<unsigned char>(ch)] : wide;
        widest = std::max(widest, w);
        estimates.emplace_back(w, row);
    }
    int w = 0;
    const double slack = 4 + widest * 0.05;
    for (const auto &[estimate, row] : estimates)
        if (estimate >= widest - slack)
            w = std::max(w, metrics.horizontalAdvance(ToUi(grid->Cell(column, row))));
    if (minimum >= 1 && w < minimum)
        w = minimum;
    if (maximum > 0 && w > maximum)
        w = maximum;
    grid->SetColWidth(column, w + grid->GridLineWidth + metrics.horizontalAdvance(QStringLiteral("  ")));
}

void FitGridColumnWidths(StringGrid *grid, int minimum, int maximum)
{
    if (!grid)
        return;
    for (int col = 0; col < grid->ColCount(); ++col)
        FitGridColumnWidth(grid, col, minimum, maximum);
}

void FitGridRowHeight(StringGrid *grid)
{
    if (grid)
        grid->SetDefaultRowHeight(QFontMetrics(grid->Font).height() + 12);
}

void DeleteGridColumn(StringGrid *grid, int column)
{
    if (grid)
        grid->DeleteColumn(column);
}

void DeleteGridRow(StringGrid *grid, int row)
{
    if (grid)
        grid->DeleteRow(row);
}
