#include "tables/stringgrid.h"

#include "core/myutils_convert.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSaveFile>

#include <algorithm>
#include <numeric>

bool StringGridToCSV(const StringGrid *grid, const std::string &fileName)
{
    if (!grid)
        return false;
    QSaveFile file(ToUi(fileName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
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
        line += "\r\n";
        ok = file.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size());
    }
    return ok && file.commit();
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

namespace {

// Texts ordered with case ignored; texts equal but for case keep their order (the sort is stable).
bool LessNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

} // namespace

bool SortStringGridByColumn(StringGrid *grid, int column, bool descending, bool numeric)
{
    if (!grid)
        return false;
    try {
        const int rows = grid->RowCount();
        if (rows <= 2)
            return true;
        std::vector<int> order(static_cast<size_t>(rows - 1));
        std::iota(order.begin(), order.end(), 1);
        if (numeric) {
            // Numbers compare by value (negative ones included); texts that are no number stay together,
            // first in ascending order as the null mark they read as would be.
            struct Key {
                bool number;
                double value;
            };
            std::vector<Key> keys(static_cast<size_t>(rows));
            for (int r = 1; r < rows; ++r) {
                double v = 0;
                const bool isNumber = TryParseDouble(grid->Cell(column, r), v);
                keys[static_cast<size_t>(r)] = {isNumber, v};
            }
            const auto less = [&keys](int a, int b) {
                const Key &x = keys[static_cast<size_t>(a)], &y = keys[static_cast<size_t>(b)];
                if (x.number != y.number)
                    return !x.number;
                return x.number && x.value < y.value;
            };
            if (descending)
                std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
            else
                std::stable_sort(order.begin(), order.end(), less);
        } else {
            std::vector<std::string> keys(static_cast<size_t>(rows));
            for (int r = 1; r < rows; ++r)
                keys[static_cast<size_t>(r)] = grid->Cell(column, r);
            const auto less = [&keys](int a, int b) {
                return LessNoCase(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]);
            };
            if (descending)
                std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
            else
                std::stable_sort(order.begin(), order.end(), less);
        }
        grid->ReorderRows(1, order);
        return true;
    } catch (...) {
        return false;
    }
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
