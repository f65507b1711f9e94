/*
 * Writes grids to comma text, fills them from files, copies them and fits their column widths and
 * row height to the grid's font. Fitting takes two passes: a cheap estimate of each text finds the
 * widest of a column, then only texts near it are measured exactly. Results go back through the
 * grid's own setters, which tell the views.
 */
#include "tables/stringgrid.h"

#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "platform/uitext.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <algorithm>

bool StringGridToCSV(const StringGrid *grid, const std::string &fileName, std::string *reason)
{
    if (!grid)
        return false;
    ReplacingFileDevice file(fileName);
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
        // A short write counts as a failure and ends the loop.
        ok = file.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size());
    }
    // After a failed write commit is not reached, so a partly written file is never committed.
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

namespace {

// Widths of texts in a font: each is first sized from its characters' advances, and only those near the
// widest of their column are measured as the font draws them, for a column of a large table has a million
// texts.
class TextWidths {
public:
    explicit TextWidths(const QFont &font) : metrics_(font)
    {
        const QFontMetricsF exact(font);
        // One table lookup per byte replaces a font call per text. Bytes of 128 and above count as
        // the font's widest character each.
        for (int c = 0; c < 128; ++c)
            advance_[c] = exact.horizontalAdvance(QChar(c));
        wide_ = exact.maxWidth();
    }
    double Estimate(std::string_view text) const
    {
        double w = 0;
        for (char ch : text)
            w += static_cast<unsigned char>(ch) < 128 ? advance_[static_cast<unsigned char>(ch)] : wide_;
        return w;
    }
    // Whether a text of that estimate may be the widest of texts whose widest estimate is widest.
    static bool NearWidest(double estimate, double widest)
    {
        // The slack allows for what summed advances miss, such as kerning. With a widest estimate
        // of 200 it is 14, so texts estimated at 186 or more are measured.
        return estimate >= widest - (4 + widest * 0.05);
    }
    int Measure(std::string_view text) const { return metrics_.horizontalAdvance(ToUi(text)); }

private:
    QFontMetrics metrics_;
    double advance_[128];
    double wide_ = 0;
};

int FittedWidth(int widest, int minimum, int maximum, int margin)
{
    // A minimum below 1 or a maximum of 0 or less sets no limit. The maximum is applied last and
    // so wins, and the margin comes on top: widest 30, minimum 50, maximum 40 and margin 9 give
    // 49.
    if (minimum >= 1 && widest < minimum)
        widest = minimum;
    if (maximum > 0 && widest > maximum)
        widest = maximum;
    return widest + margin;
}

} // namespace

int GridTextMargin(const StringGrid &grid)
{
    return grid.GridLineWidth + QFontMetrics(grid.Font).horizontalAdvance(QStringLiteral("  "));
}

void FitGridColumnWidth(StringGrid *grid, int column, int minimum, int maximum)
{
    if (!grid || column < 0 || column >= grid->ColCount())
        return;
    const TextWidths widths(grid->Font);
    std::vector<std::pair<double, int>> estimates;
    estimates.reserve(static_cast<size_t>(grid->RowCount()));
    double widest = 0;
    for (int row = 0; row < grid->RowCount(); ++row) {
        const double w = widths.Estimate(grid->Cell(column, row));
        widest = std::max(widest, w);
        estimates.emplace_back(w, row);
    }
    int w = 0;
    // This needs a second pass, since the widest estimate is known only after the last row. A grid
    // without rows gets the minimum plus the margin.
    for (const auto &[estimate, row] : estimates)
        if (TextWidths::NearWidest(estimate, widest))
            w = std::max(w, widths.Measure(grid->Cell(column, row)));
    grid->SetColWidth(column, FittedWidth(w, minimum, maximum, GridTextMargin(*grid)));
}

std::vector<int> WidestColumnTexts(const StringGrid &grid, int rows)
{
    // A negative count runs neither loop and leaves every width 0.
    rows = std::min(rows, grid.RowCount());
    const std::vector<int> columns = grid.ColumnsByStoreCell();
    const TextWidths widths(grid.Font);
    std::vector<double> estimated(static_cast<size_t>(grid.ColCount()), 0.0);
    for (int row = 0; row < rows; ++row)
        grid.ForEachCellOfRow(row, columns, [&](int col, std::string_view text) {
            double &widest = estimated[static_cast<size_t>(col)];
            widest = std::max(widest, widths.Estimate(text));
        });
    std::vector<int> widest(estimated.size(), 0);
    // Estimates are worked out again rather than kept, so memory stays at one number per column
    // instead of one per cell. Both passes use the same advances, so the widest text always passes
    // the test.
    for (int row = 0; row < rows; ++row)
        grid.ForEachCellOfRow(row, columns, [&](int col, std::string_view text) {
            const auto c = static_cast<size_t>(col);
            if (TextWidths::NearWidest(widths.Estimate(text), estimated[c]))
                widest[c] = std::max(widest[c], widths.Measure(text));
        });
    return widest;
}

void FitGridColumnWidths(StringGrid *grid, int minimum, int maximum)
{
    if (!grid)
        return;
    // Heading rows are measured with the rest. The widths are set in one call, so views lay out
    // once.
    std::vector<int> widths = WidestColumnTexts(*grid, grid->RowCount());
    const int margin = GridTextMargin(*grid);
    for (int &w : widths)
        w = FittedWidth(w, minimum, maximum, margin);
    grid->SetColWidths(widths);
}

void FitGridRowHeight(StringGrid *grid)
{
    // The 12 extra pixels are the row's room around the text.
    if (grid)
        grid->SetDefaultRowHeight(QFontMetrics(grid->Font).height() + 12);
}

void DeleteGridColumn(StringGrid *grid, int column)
{
    // DeleteColumn checks the index, so one outside the grid changes nothing.
    if (grid)
        grid->DeleteColumn(column);
}

void DeleteGridRow(StringGrid *grid, int row)
{
    if (grid)
        grid->DeleteRow(row);
}
