/*
 * Checks a StringGrid together with the functions that write, sort, fit, copy and cut it. Cells
 * come from Fill or from a table text, often a file in a temporary folder; the function under test
 * changes the grid in place, and its cells are read back for comparison. The larger sort tests
 * build the expected order separately with std::stable_sort, using an id column to tell rows with
 * equal keys apart. Because sorting moves the rows, an expectation that depends on their present
 * order has to be taken before the sort.
 */
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tests/tables/gridcopies.h"
#include "tests/tables/tablefiles.h"

#include "core/myutils_convert.h"

#include <QFontMetrics>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <numeric>

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Cells = std::vector<std::string>;

// The size is set before the texts, because a cell set outside the grid is ignored. The first row
// decides the number of columns, and an empty list gives a grid of no rows and no columns without
// touching rows[0].
void Fill(StringGrid &grid, const std::vector<Cells> &rows)
{
    grid.SetRowCount(static_cast<int>(rows.size()));
    grid.SetColCount(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (size_t r = 0; r < rows.size(); ++r)
        grid.SetRow(static_cast<int>(r), rows[r]);
}

// Reads from row 0 down, so the heading is part of the result and expected lists must include it.
Cells Column(const StringGrid &grid, int col)
{
    Cells texts;
    for (int r = 0; r < grid.RowCount(); ++r)
        texts.push_back(grid.Cell(col, r));
    return texts;
}

TEST(StringGridCsv, QuotesCellsSoThatTheyReadBackTheSame)
{
    TableFolder dir;
    StringGrid grid;
    Fill(grid, {{"City", "Value", "Note"},
                {"New York", "3,5", "say\"hi\""},
                {"", "", ""},
                {"plain", "\"quoted\"", "tab\there"}});
    const std::string path = dir.Path() + "grid.csv";
    // A blank, comma, quote or tab makes a cell quoted, and inner quotes are doubled: say"hi" is
    // written as "say""hi""". Empty cells are written as nothing between the commas.
    ASSERT_TRUE(StringGridToCSV(&grid, path));
    EXPECT_EQ(ReadBytes(path), "City,Value,Note\r\n"
                               "\"New York\",\"3,5\",\"say\"\"hi\"\"\"\r\n"
                               ",,\r\n"
                               "plain,\"\"\"quoted\"\"\",\"tab\there\"\r\n");
    const FileGrid back(path);
    for (int r : {0, 1, 3})
        EXPECT_EQ(back.RowCells(r), grid.Row(r)) << r;
    // A missing grid and a folder that does not exist are both reported by a false result, not by
    // an exception.
    EXPECT_FALSE(StringGridToCSV(nullptr, path));
    EXPECT_FALSE(StringGridToCSV(&grid, dir.Path() + "missing/folder/grid.csv"));
}

TEST(StringGridSort, OrdersNumbersByValueAndTextsIgnoringCase)
{
    struct Case {
        Cells column; // row 0 is the heading
        bool descending;
        bool numeric;
        Cells sorted;
    };
    // As numbers 9 comes before 10 and 100; as texts "10" and "100" come before "9". In a numeric
    // sort cells that are no number rank below every number, even -200000, and keep their order
    // among themselves, so "x" stays ahead of the blank. Descending puts them last. The heading
    // stays on top although FixedRows is not set here.
    const Case cases[] = {
        {{"n", "10", "9", "100"}, false, true, {"n", "9", "10", "100"}},
        {{"n", "10", "9", "100"}, false, false, {"n", "10", "100", "9"}},
        {{"n", "-5", "-10", "3", "-0.5"}, false, true, {"n", "-10", "-5", "-0.5", "3"}},
        {{"n", "4", "x", "-200000", "", "1"}, false, true, {"n", "x", "", "-200000", "1", "4"}},
        {{"n", "4", "x", "-200000", "1"}, true, true, {"n", "4", "1", "-200000", "x"}},
        {{"t", "b", "A", "c"}, false, false, {"t", "A", "b", "c"}},
        {{"t", "b", "A", "c"}, true, false, {"t", "c", "b", "A"}},
    };
    for (const Case &c : cases) {
        StringGrid grid;
        std::vector<Cells> rows;
        // The second column records each row's original index, which lets the check below prove
        // that a key was not moved without the rest of its row.
        for (size_t i = 0; i < c.column.size(); ++i)
            rows.push_back({c.column[i], "row" + std::to_string(i)});
        Fill(grid, rows);
        ASSERT_TRUE(SortStringGridByColumn(&grid, 0, c.descending, c.numeric));
        EXPECT_EQ(Column(grid, 0), c.sorted) << c.column[1] << (c.descending ? " desc" : "");
        // Whole rows move together.
        for (int r = 0; r < grid.RowCount(); ++r) {
            // "row2" gives index 2 after its first three characters are dropped, and c.column[2]
            // must then be the key found beside it.
            const std::string row = grid.Cell(1, r);
            EXPECT_EQ(c.column[static_cast<size_t>(std::stoi(row.substr(3)))], grid.Cell(0, r));
        }
    }
}

TEST(StringGridSort, KeepsTheOrderOfEqualKeys)
{
    StringGrid grid;
    Fill(grid, {{"k", "id"}, {"2", "a"}, {"1", "b"}, {"2", "c"}, {"1", "d"}, {"2", "e"}});
    SortStringGridByColumn(&grid, 0, false, true);
    EXPECT_EQ(Column(grid, 1), (Cells{"id", "b", "d", "a", "c", "e"}));
    // Descending is not the ascending result reversed: the rows with key 2 still read a, c, e,
    // where a reversal would give e, c, a.
    SortStringGridByColumn(&grid, 0, true, true);
    EXPECT_EQ(Column(grid, 1), (Cells{"id", "a", "c", "e", "b", "d"}));
    EXPECT_FALSE(SortStringGridByColumn(nullptr, 0, false, false));
}

TEST(StringGridSort, TheFixedRowsStayOnTop)
{
    for (const bool numeric : {true, false}) {
        struct Case {
            int fixedRows;
            Cells sorted;
        };
        // Rows above the fixed count keep their place and the others are sorted below them: with
        // two fixed rows 4 and 3 stay, and 2, 1 become 1, 2. With 0 even the first row takes part,
        // and with 4 nothing is left to sort.
        const Case cases[] = {
            {0, {"1", "2", "3", "4"}},
            {1, {"4", "1", "2", "3"}},
            {2, {"4", "3", "1", "2"}},
            {4, {"4", "3", "2", "1"}},
        };
        for (const Case &c : cases) {
            StringGrid grid;
            Fill(grid, {{"4"}, {"3"}, {"2"}, {"1"}});
            grid.FixedRows = c.fixedRows;
            ASSERT_TRUE(SortStringGridByColumn(&grid, 0, false, numeric));
            EXPECT_EQ(Column(grid, 0), c.sorted) << c.fixedRows << (numeric ? " numeric" : " text");
        }
    }
}

TEST(StringGridSort, LargeColumnsOfFileRowsMatchAPlainStableSort)
{
    // Enough rows of a loaded file for the sort's bucketed path, with every kind of cell mixed in:
    // duplicates, both zeros, negatives, wide ranges, texts, blanks and quoted cells.
    TableFolder dir;
    const std::string path = dir.Path() + "big.csv";
    std::vector<std::string> values;
    {
        std::ofstream out(path, std::ios::binary);
        out << "k,id\r\n";
        // A fixed seed and unsigned arithmetic, which wraps on overflow, give the same rows in
        // every run, so a failure can be repeated.
        uint32_t seed = 12345;
        const char *specials[] = {"0", "-0", "x", "", "\"7\"", "-1e300", "1e-300", "abc", "5", "5.0"};
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits are below 3 in 3 of 16 values, so nearly a fifth of the rows get a
            // special cell. The others run from -1000 to 1000 with one decimal digit, few enough
            // distinct keys among 20000 rows to force many ties.
            std::string v = (seed >> 28) < 3 ? specials[(seed >> 8) % 10]
                                             : std::to_string(static_cast<int>(seed % 2001) - 1000) + "." +
                                                   std::to_string((seed >> 12) % 10);
            out << v << "," << i << "\r\n";
            // The expectation works on texts as the grid returns them, so the quoted 7 is kept
            // without its quotes. A value's index equals the id in its row.
            values.push_back(v == "\"7\"" ? "7" : v);
        }
    }
    // The file is loaded anew for each combination, so each sort starts from the file's order, and
    // that is the order in which ties must remain.
    for (const bool numeric : {true, false})
        for (const bool descending : {false, true}) {
            StringGrid grid;
            LoadFileIntoStringGrid(&grid, path);
            ASSERT_EQ(grid.RowCount(), 20001);
            std::vector<int> expected(values.size());
            std::iota(expected.begin(), expected.end(), 0);
            // Reference order for row indexes. Numerically a cell that is no number precedes any
            // number, two such cells are equal, and so are 0 and -0; as text, case is ignored.
            // Equal must mean false both ways, or the stable sort could not keep ties in place.
            const auto less = [&](int a, int b) {
                const std::string &x = values[static_cast<size_t>(a)], &y = values[static_cast<size_t>(b)];
                if (!numeric) {
                    std::string fx = x, fy = y;
                    // The cast to unsigned char is needed because tolower is undefined for
                    // negative values other than EOF.
                    for (char &c : fx)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    for (char &c : fy)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    return fx < fy;
                }
                double dx = 0, dy = 0;
                const bool nx = TryParseDouble(x, dx), ny = TryParseDouble(y, dy);
                if (nx != ny)
                    return !nx;
                return nx && dx < dy;
            };
            // Swapping the arguments for descending, instead of reversing the sorted list, keeps
            // equal rows in their original order.
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
            ASSERT_TRUE(SortStringGridByColumn(&grid, 0, descending, numeric));
            std::vector<int> got;
            for (int r = 1; r < grid.RowCount(); ++r)
                got.push_back(std::stoi(grid.Cell(1, r)));
            EXPECT_EQ(got, expected) << (numeric ? "numeric" : "text") << (descending ? " descending" : "");
        }
}

TEST(StringGridSort, AGridInAnotherOrderThanItsFileSortsAsAPlainStableSort)
{
    // Rows already moved by a sort, one edited and two added after loading: the numeric sort reads the
    // keys in the order the texts are held, yet ties must keep the rows' present order.
    TableFolder dir;
    const std::string path = dir.Path() + "moved.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << "k,id\r\n";
        // Keys run from -11 to 11, just 23 different values for 20000 rows, so nearly every
        // comparison of order rests on ties. The largest product, about 158 million, still fits an
        // int.
        for (int i = 0; i < 20000; ++i)
            out << (i * 7919) % 23 - 11 << "," << i << "\r\n";
    }
    StringGrid grid;
    LoadFileIntoStringGrid(&grid, path);
    // Sorting the ids as texts, descending, takes the rows out of the file's order, so that file
    // order and present order give different results for ties.
    ASSERT_TRUE(SortStringGridByColumn(&grid, 1, true, false));
    // The edited key ties with the other rows of -11. Of the two rows added next, one gets texts
    // and the last stays empty.
    grid.SetCell(0, 5, "-11");
    grid.SetRowCount(grid.RowCount() + 2);
    grid.SetRow(grid.RowCount() - 2, {"3", "added"});
    std::vector<std::pair<double, std::string>> before;
    // An empty key is stood for by -1e9, below every key in the file, which matches a blank
    // ranking under all numbers. Taken before the sort, since the present order decides the ties.
    for (int r = 1; r < grid.RowCount(); ++r)
        before.emplace_back(grid.Cell(0, r).empty() ? -1e9 : std::stod(grid.Cell(0, r)), grid.Cell(1, r));
    for (const bool descending : {false, true}) {
        std::vector<std::pair<double, std::string>> expected = before;
        std::stable_sort(expected.begin(), expected.end(), [descending](const auto &a, const auto &b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        ASSERT_TRUE(SortStringGridByColumn(&grid, 0, descending, true));
        std::vector<std::pair<double, std::string>> got;
        for (int r = 1; r < grid.RowCount(); ++r)
            got.emplace_back(grid.Cell(0, r).empty() ? -1e9 : std::stod(grid.Cell(0, r)), grid.Cell(1, r));
        EXPECT_EQ(got, expected) << (descending ? "descending" : "ascending");
        // The descending sort starts from the rows as the ascending one left them, so its
        // expectation must start there too.
        before = got;
    }
}

// The rows' ids in the order a plain stable sort of the grid's present rows by column 0 gives: texts
// and blanks first (as no number), numbers by value, -0 and 0 equal.
Cells StableSortedIds(const StringGrid &grid, int idCol, bool descending)
{
    // The lower bound of 0 keeps a grid without rows from turning -1 into a huge unsigned size.
    // Numbering starts at 1 to leave the heading out.
    std::vector<int> rows(static_cast<size_t>(std::max(grid.RowCount() - 1, 0)));
    std::iota(rows.begin(), rows.end(), 1);
    const auto less = [&grid](int a, int b) {
        double x = 0, y = 0;
        const bool nx = TryParseDouble(grid.Cell(0, a), x), ny = TryParseDouble(grid.Cell(0, b), y);
        if (nx != ny)
            return !nx;
        return nx && x < y;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    // The ids are read from the grid as it stands, so this has to be called before the sort it is
    // compared with.
    Cells ids;
    for (int r : rows)
        ids.push_back(grid.Cell(idCol, r));
    return ids;
}

TEST(StringGridSort, KeptKeysFollowEveryChangeOfTheTexts)
{
    // A loaded file's rows with ties, texts, blanks, both zeros and a quoted number; each change comes
    // after sorts that kept the column's keys, and the sorts after it must see the change.
    TableFolder dir;
    const std::string path = dir.Path() + "mixed.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << "k,k2,id\r\n";
        // Fourteen values repeat over 60 rows, so each key occurs at least four times and every
        // sort has ties to keep. The second column holds numbers as well, because it becomes the
        // sorted column once the first is deleted.
        const char *values[] = {"3",     "x",   "-1",  "",   "3", "0",   "-0",
                                "\"7\"", "2.5", "abc", "-1", "3", "1e3", ""};
        for (int i = 0; i < 60; ++i)
            out << values[i % 14] << "," << (i * 37) % 11 - 5 << ",id" << i << "\r\n";
    }
    struct Change {
        const char *what;
        std::function<void(StringGrid &)> apply;
    };
    // Evaluated at the time of the call, so after the row count has grown it names the new row.
    const auto lastRow = [](StringGrid &g) { return g.RowCount() - 1; };
    // The changes build on each other: one grid goes through the whole list, each entry meeting
    // the rows as the previous sorts left them. Their order matters, for example refilling comes
    // after the column deletion and reloading comes last.
    const Change changes[] = {
        {"nothing", [](StringGrid &) {}},
        {"number edited", [](StringGrid &g) { g.SetCell(0, 3, "-50"); }},
        {"number made text", [](StringGrid &g) { g.SetCell(0, g.RowCount() - 1, "n/a"); }},
        {"text made number",
         [](StringGrid &g) {
             for (int r = 1; r < g.RowCount(); ++r)
                 if (g.Cell(0, r) == "x")
                     g.SetCell(0, r, "99");
         }},
        {"cell emptied", [](StringGrid &g) { g.SetCell(0, 10, ""); }},
        {"row set",
         [](StringGrid &g) {
             g.SetRow(5, {"-0.25", "1", "set"});
         }},
        {"row added",
         [&lastRow](StringGrid &g) {
             g.SetRowCount(g.RowCount() + 1);
             g.SetRow(lastRow(g), {"1", "2", "added"});
         }},
        {"row added empty", [](StringGrid &g) { g.SetRowCount(g.RowCount() + 1); }},
        {"row deleted", [](StringGrid &g) { g.DeleteRow(7); }},
        {"sorted column deleted", [](StringGrid &g) { g.DeleteColumn(0); }},
        {"grid refilled",
         [](StringGrid &g) {
             // The refilled grid has other dimensions and other texts, so keys kept for the old
             // column 0 fit neither its rows nor its values.
             StringGrid other;
             Fill(other, {{"k", "id"}, {"5", "a"}, {"-5", "b"}, {"5", "c"}, {"", "d"}, {"0", "e"}});
             g.CopyCells(other);
         }},
        {"file reloaded", [&path](StringGrid &g) { LoadFileIntoStringGrid(&g, path); }},
    };
    StringGrid grid;
    LoadFileIntoStringGrid(&grid, path);
    for (const Change &change : changes) {
        change.apply(grid);
        // Looked up after each change because deleting the first column or refilling the grid
        // moves the id column; it stays the last one.
        const int idCol = grid.ColCount() - 1;
        // Repeating a direction sorts rows that are already in order, and switching it must still
        // leave ties in their present order. Both directions are thus met with keys kept from an
        // earlier sort.
        for (const bool descending : {false, false, true, true, false}) {
            // Computed from the grid's cells before sorting, without use of any keys the sort may
            // have kept.
            const Cells expected = StableSortedIds(grid, idCol, descending);
            ASSERT_TRUE(SortStringGridByColumn(&grid, 0, descending, true));
            Cells got;
            for (int r = 1; r < grid.RowCount(); ++r)
                got.push_back(grid.Cell(idCol, r));
            EXPECT_EQ(got, expected) << change.what << (descending ? ", descending" : ", ascending");
        }
    }
}

TEST(StringGridSort, RowsEnoughForSeveralThreadsSortAsAPlainStableSort)
{
    // Past 65536 rows the keys are dealt by several threads at once; their slices must join in row order.
    TableFolder dir;
    const std::string path = dir.Path() + "many.csv";
    std::vector<double> values; // -1e300 for a text
    {
        std::ofstream out(path, std::ios::binary);
        out << "k,id\r\n";
        uint32_t seed = 777;
        for (int i = 0; i < 200000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top three bits are zero for one value in eight, so about that share of the rows
            // holds a text. In the expectation -1e300 stands for it, far below the numeric range
            // of -2000 to 2000, and all texts tie with each other.
            if ((seed >> 29) == 0) {
                out << "t," << i << "\r\n";
                values.push_back(-1e300);
            } else {
                const int v = static_cast<int>(seed % 4001) - 2000;
                out << v << "," << i << "\r\n";
                values.push_back(v);
            }
        }
    }
    StringGrid grid;
    for (const bool descending : {false, true}) {
        std::vector<int> expected(values.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const double x = values[static_cast<size_t>(a)], y = values[static_cast<size_t>(b)];
            return descending ? y < x : x < y;
        });
        // From the file's order each time, so that the keys are in no order either way.
        LoadFileIntoStringGrid(&grid, path);
        ASSERT_TRUE(SortStringGridByColumn(&grid, 0, descending, true));
        std::vector<int> got;
        for (int r = 1; r < grid.RowCount(); ++r)
            got.push_back(std::stoi(grid.Cell(1, r)));
        // Comparing ids and not keys shows a wrong joining of slices: with 200000 rows and about
        // 4000 keys, swapped ties would leave the key column looking correct.
        EXPECT_EQ(got, expected) << (descending ? "descending" : "ascending");
    }
}

// A wide table is fitted in one pass over its rows and laid out once, each column as wide as a fit of
// that column alone makes it, also after a column was deleted.
TEST(StringGridColumns, AWideTableIsFittedInOnePassAndLaidOutOnce)
{
    TableFolder dir;
    constexpr int columns = 8000;
    std::string text;
    for (int c = 0; c < columns; ++c)
        text += "h" + std::to_string(c) + (c + 1 < columns ? "," : "\n");
    // Widths vary from one to seven letters by column, so a width taken from a neighbouring column
    // would mostly show as a difference.
    for (int c = 0; c < columns; ++c)
        text += std::string(static_cast<size_t>(c % 7 + 1), 'w') + (c + 1 < columns ? "," : "\n");
    for (int c = 0; c < columns; ++c)
        text += std::to_string(c * 37) + (c + 1 < columns ? "," : "\n");
    const FileGrid table(dir.Write("wide.csv", text));
    StringGrid grid;
    table.ToStringGrid(grid);
    // The deletion comes before the fit, so that measuring by the table's original column
    // positions would give wrong widths from column 3 on.
    grid.DeleteColumn(3);
    int layouts = 0;
    // Counts the signals from here on, after the grid was filled and the column deleted; nearly
    // 8000 fitted columns must bring a single one.
    QObject::connect(&grid, &StringGrid::WidthsChanged, [&layouts] { ++layouts; });
    const auto start = std::chrono::steady_clock::now();
    FitGridColumnWidths(&grid, 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(layouts, 1);
    // Columns 3 and 4 lie right behind the deleted one, and columns - 2 is 7998, the last index of
    // the 7999 that remain.
    for (const int col : {0, 3, 4, 1234, columns - 2}) {
        SCOPED_TRACE(col);
        // Read before the single fit, which overwrites the width.
        const int together = grid.ColWidth(col);
        FitGridColumnWidth(&grid, col, 0, 0);
        EXPECT_EQ(together, grid.ColWidth(col));
    }
    EXPECT_EQ(grid.Cell(3, 0), "h4") << "the deleted column's texts are not measured";
}

TEST(StringGridColumns, FitTheirWidestTextAndDeleteWithoutGaps)
{
    StringGrid grid;
    Fill(grid, {{"a", "Heading", "c"}, {"wide text here", "x", "y"}, {"mid", "1", "2"}});
    // Measured with the grid's own font, so the expected widths hold whatever font the machine
    // provides. A fitted column is its widest text plus one pixel plus two blanks.
    const QFontMetrics metrics(grid.Font);
    const int twoBlanks = metrics.horizontalAdvance(QStringLiteral("  "));
    const int lastColumn = std::max({metrics.horizontalAdvance(QStringLiteral("c")),
                                     metrics.horizontalAdvance(QStringLiteral("y")),
                                     metrics.horizontalAdvance(QStringLiteral("2"))}) +
                           1 + twoBlanks;
    FitGridColumnWidth(&grid, 0, 0, 0);
    EXPECT_EQ(grid.ColWidth(0), metrics.horizontalAdvance(QStringLiteral("wide text here")) + 1 + twoBlanks);
    // The third argument is a lower bound and the fourth an upper bound on the text width, with 0
    // for no upper bound: 500 widens the heading column, and 10 below narrows the long text. The
    // margin is added after the bound.
    FitGridColumnWidth(&grid, 1, 500, 0);
    EXPECT_EQ(grid.ColWidth(1), 500 + 1 + twoBlanks);
    FitGridColumnWidth(&grid, 0, 0, 10);
    EXPECT_EQ(grid.ColWidth(0), 10 + 1 + twoBlanks);
    // Column 7 does not exist; the call must return without effect.
    FitGridColumnWidth(&grid, 7, 0, 0);
    FitGridColumnWidths(&grid, 0, 0);
    EXPECT_EQ(grid.ColWidth(2), lastColumn);
    FitGridRowHeight(&grid);
    EXPECT_EQ(grid.DefaultRowHeight(), metrics.height() + 12);

    // The last column moves from index 2 to 1 and must bring its fitted width along with its
    // texts.
    DeleteGridColumn(&grid, 1);
    EXPECT_EQ(grid.Row(0), (Cells{"a", "c"}));
    EXPECT_EQ(grid.ColWidth(1), lastColumn);
    DeleteGridColumn(&grid, 1);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Row(1), (Cells{"wide text here"}));
    // Index 3 is outside the one column left, so nothing may be removed; the column is compared
    // after the next deletion.
    DeleteGridColumn(&grid, 3);
    DeleteGridRow(&grid, 0);
    EXPECT_EQ(Column(grid, 0), (Cells{"wide text here", "mid"}));
    // Row 1 is "mid", which leaves one row; the index -1 and the null grid after it must be
    // ignored.
    DeleteGridRow(&grid, 1);
    DeleteGridRow(&grid, -1);
    EXPECT_EQ(grid.RowCount(), 1);
    DeleteGridRow(nullptr, 0);
}

TEST(StringGridCopies, TakeCountsAndTextsAndStandAlone)
{
    TableFolder dir;
    StringGrid grid;
    // The second line has two cells for three columns, and the lacking one reads as empty. Its
    // lines end in a bare line feed, which is accepted as well.
    ASSERT_TRUE(LoadFileIntoStringGrid(&grid, dir.Write("t.csv", "a,b,c\n1,2\n")));
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Row(1), (Cells{"1", "2", ""}));
    grid.SetCell(2, 1, "3");

    StringGrid copy;
    ASSERT_TRUE(CopyStringGrid(&grid, &copy));
    EXPECT_EQ(copy.Row(1), (Cells{"1", "2", "3"}));
    // A change in the copy must not reach the source, which would happen if both shared their
    // texts.
    copy.SetCell(0, 0, "changed");
    EXPECT_EQ(grid.Cell(0, 0), "a");
    EXPECT_FALSE(CopyStringGrid(nullptr, &copy));
    EXPECT_FALSE(LoadFileIntoStringGrid(nullptr, "x"));

    FileGrid table;
    // Loaded from the changed copy, so the first line starts with "changed". GetLine returns a row
    // with each cell on a line of its own, the last one ended too.
    table.LoadFromStringGrid(copy);
    EXPECT_EQ(table.RowCount, 2);
    EXPECT_EQ(table.ColCount, 3);
    EXPECT_EQ(table.Lines.Count(), 2u);
    EXPECT_EQ(table.GetLine(0), "changed\r\nb\r\nc\r\n");
    EXPECT_EQ(table.RowCells(1), (Cells{"1", "2", "3"}));
    // The grid keeps its own cells when the table changes.
    table.SetCell(0, 1, "9");
    EXPECT_EQ(copy.Cell(0, 1), "1");
}

TEST(StringGridCells, OutsideTheGridReadEmptyAndGrowingAddsEmptyCells)
{
    StringGrid grid;
    Fill(grid, {{"a", "b"}, {"c", "d"}});
    EXPECT_EQ(grid.Cell(5, 0), "");
    EXPECT_EQ(grid.Cell(0, -1), "");
    // Setting a cell outside does not enlarge the grid; growth happens through the counts alone,
    // and the new cells start empty.
    grid.SetCell(9, 9, "ignored");
    grid.SetColCount(3);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Row(2), (Cells{"", "", ""}));
    grid.SetCell(2, 2, "z");
    EXPECT_EQ(grid.Row(2), (Cells{"", "", "z"}));
    EXPECT_EQ(grid.Row(0), (Cells{"a", "b", ""}));
    // Shrinking cuts the cells beyond the new count from the existing rows.
    grid.SetColCount(1);
    EXPECT_EQ(grid.Row(0), (Cells{"a"}));
}

// A column set over rows that are lines of the table's text reads as the same cells set one by one:
// texts that need quotes, rows too short for the column, quoted and blank-separated lines, a row named
// twice, a second edit of the same rows; plain rows stay lines.
TEST(StringGridCells, AColumnSetOverTableLinesReadsAsCellsSetOneByOne)
{
    FileGrid table;
    table.Lines.AssignText("A,B,C\r\n1,2,3\r\n4\r\n\"x,y\",5,6\r\n7 , 8,9\r\n10,11,12,13\r\n,,\r\n"
                           "14,15,16\r\n17,18,19\r\n");
    // The assigned text has to be parsed into a table before the grid can take its rows.
    table.ParseTable();
    StringGrid lines;
    table.ToStringGrid(lines);
    // This grid starts with the same cells and receives every edit through SetCell, serving as the
    // reference for SetColumnCells.
    StringGrid cells;
    SetCellByCell(lines, cells);
    // Each entry is a column with its pairs of row and text. The last one names row 7 twice and
    // out of order; the later text, "38", must win, as it does when cells are set one after
    // another.
    const std::vector<std::pair<int, std::vector<std::pair<int, std::string>>>> edits = {
        {1, {{1, "20"}, {2, "21"}, {3, "a,b"}, {4, "c d"}, {5, "q\"r"}, {6, ""}, {7, "22"}, {8, "23"}}},
        {2, {{1, "30"}, {2, "31"}, {6, "32"}, {7, "33"}, {8, "35"}}},
        {1, {{1, "40"}, {2, "41"}, {8, "42"}}},
        {0, {{1, ""}, {8, "43"}}},
        {2, {{7, "36"}, {6, "37"}, {7, "38"}}},
    };
    for (const auto &[col, changes] : edits) {
        lines.SetColumnCells(col, changes);
        for (const auto &[row, text] : changes)
            cells.SetCell(col, row, text);
        // Every row is compared after each edit, not just the changed ones, so damage to a
        // neighbouring row is seen at the edit that caused it.
        for (int row = 0; row < lines.RowCount(); ++row)
            EXPECT_EQ(lines.Row(row), cells.Row(row)) << "column " << col << " row " << row;
    }
    std::string_view rest;
    // Success means that row 8 is still held as a line after four edits. Its cells come from
    // different steps: "42" replaced "23" in column 1, "35" was set in column 2 and "43" came last
    // in column 0. Text after the first line feed, if any, is cut off before comparing.
    EXPECT_TRUE(lines.RowLineText(8, rest));
    EXPECT_EQ(rest.substr(0, rest.find('\n')), "43,42,35");
    // The table's own rows are as they were.
    EXPECT_EQ(table.RowCells(8), (Cells{"17", "18", "19"}));
    // Row 2 was the short line "4"; its copy must show the cells added by the edits, 41 and 31,
    // and not the line as first read.
    StringGrid copy;
    copy.CopyCells(lines);
    EXPECT_EQ(copy.Row(2), cells.Row(2));
}

} // namespace
