/*
 * Checks that the view and its model follow a StringGrid as it changes, and stay quick when the
 * grid is very wide or very long. Each test hands a grid's address to a view and reads the result
 * back through the model, the header views or a rendered image. The grid is declared before the
 * view, so it outlives it. Cell takes the column first and counts the heading row, while the
 * model's index takes the row first and starts below the fixed rows.
 */
#include "tables/filegrid.h"
#include "tables/ui/stringgridview.h"
#include "tests/tables/tablefiles.h"

#include <QHeaderView>
#include <QImage>

#include <chrono>
#include <gtest/gtest.h>
#include <numeric>

namespace {

TEST(StringGridView, ShowsTheHeadingsAboveTheColumnsAndFollowsTheGrid)
{
    StringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetRow(0, {"Station", "Caf\xC3\xA9"});
    grid.SetRow(1, {"100", "1.5"});
    grid.SetRow(2, {"101", "\xE9"});
    StringGridView view(&grid);
    StringGridModel &model = *view.Model();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("100"));
    // Cells in Windows-1252 show as such.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("\u00e9"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    model.SetEditable(true);
    // The heading is grid row 0, so model row 0 is grid row 1 and this edit lands in Cell(1, 1).
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("2.5"), Qt::EditRole));
    EXPECT_EQ(grid.Cell(1, 1), "2.5");
    grid.SetCell(0, 2, "102");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("102"));

    grid.SetColWidth(0, 123);
    EXPECT_EQ(view.horizontalHeader()->sectionSize(0), 123);
    grid.SetDefaultRowHeight(30);
    EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), 30);
    grid.SetRowCount(1);
    EXPECT_EQ(model.rowCount(), 0);

    // Without fixed rows the names become ordinary data: 2 grid rows give 2 model rows, and no
    // heading is left to show.
    grid.FixedRows = 0;
    grid.SetRowCount(2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Station"));
    EXPECT_TRUE(view.horizontalHeader()->isHidden());
}

TEST(StringGridView, LaysOutTwoHundredThousandColumnsAtOnce)
{
    constexpr int columns = 200000;
    StringGrid grid;
    grid.SetRowCount(2);
    grid.SetColCount(columns);
    StringGridView view(&grid);
    view.resize(400, 300);
    std::vector<int> widths(columns);
    // Widths run from 20 to 69 and repeat every 50 columns: column 49 gets 69, column 50000 gets
    // 20 again, and the total of 8,900,000 fits an int.
    for (int c = 0; c < columns; ++c)
        widths[static_cast<size_t>(c)] = 20 + c % 50;
    const auto start = std::chrono::steady_clock::now();
    grid.SetColWidths(widths);
    // Placed once this takes a fraction of a second; section by section, more than ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    for (const int c : {0, 1, 49, 50000, columns - 1})
        EXPECT_EQ(view.horizontalHeader()->sectionSize(c), widths[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(view.horizontalHeader()->length(), std::accumulate(widths.begin(), widths.end(), 0));
    EXPECT_TRUE(view.horizontalHeader()->updatesEnabled());
}

TEST(StringGridView, ShowsAMillionRowTableWithoutCopyingIt)
{
    TableFolder dir;
    std::string text = "Line,Station,Value\n";
    for (int i = 0; i < 1000000; ++i)
        text += "1000," + std::to_string(i) + ",1.5\n";
    const FileGrid table(dir.Write("big.csv", text));
    StringGrid grid;
    table.ToStringGrid(grid);
    StringGridView view(&grid);
    view.resize(400, 300);
    EXPECT_EQ(view.Model()->rowCount(), 1000000);
    view.scrollToBottom();
    // Grabbing renders the widget without a window on screen, so the last rows are really painted.
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(view.Model()->data(view.Model()->index(999999, 1), Qt::DisplayRole).toString(),
              QStringLiteral("999999"));
}

} // namespace
