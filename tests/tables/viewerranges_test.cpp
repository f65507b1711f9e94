// The table viewer's value classes, correlation and conditional update without the window.

#include "core/myutils_convert.h"
#include "tables/filegrid.h"
#include "tables/viewergrid.h"
#include "tables/viewerranges.h"
#include "tables/viewerupdate.h"
#include "tests/tables/gridcopies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Fills the table and the grid from one text. The steps depend on each other: ParseTable works on
// the lines AssignText stored, and ToStringGrid hands over what was parsed. Callers also read
// table.FirstDataRow afterwards, so the table has to be parsed by then. They declare the table
// before the grid, so it outlives the grid that shares its lines.
void Load(FileGrid &table, StringGrid &grid, const std::string &text)
{
    table.Lines.AssignText(text);
    table.ParseTable();
    table.ToStringGrid(grid);
}

} // namespace

// Classes start at min, and a further one is added as long as its start does not pass max. From 0
// to 20 by 10 that gives 0-10, 10-20 and 20-30, so the last class reaches beyond max and 25 still
// finds a place.
TEST(RangeClasses, BoundsAreWholeNumbersOneIncrementApart)
{
    std::string error;
    const auto classes = RangeClasses("0", "20", "10", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].lo, 0);
    EXPECT_EQ(classes[2].hi, 30);
    struct Case {
        double value;
        int cls;
    };
    // A bound shared by two classes belongs to the lower one: 10 is in class 0, 11 in class 1. The
    // lowest bound has no class below it and counts as inside, so 0 is in class 0. The top bound
    // 30 is inside too, while 30.5 and -1 give -1, the answer for no class.
    for (const Case c :
         {Case{10, 0}, Case{25, 2}, Case{-1, -1}, Case{0, 0}, Case{30, 2}, Case{30.5, -1}, Case{11, 1}})
        EXPECT_EQ(ClassOfValue(classes, c.value), c.cls) << c.value;
    // Min 2.7 starts at 2; a negative start truncates toward zero as the bounds do.
    EXPECT_EQ(RangeClasses("2.7", "20", "10", error).front().lo, 2);
    // The upper bound is -5 + 1.5 = -3.5, cut toward zero to -3. Rounding down would give -4
    // instead.
    const auto negative = RangeClasses("-5", "0", "1.5", error);
    ASSERT_GE(negative.size(), 2u);
    EXPECT_EQ(negative[0].lo, -5);
    EXPECT_EQ(negative[0].hi, -3);
}

// Each input is refused with an empty class list and a message naming the bad field. An increment
// below 1 counts as an error because whole-number bounds would not advance with it.
TEST(RangeClasses, BadInputGivesItsMessageAndNeverLoops)
{
    struct Case {
        const char *min, *max, *inc, *error;
    };
    // The last row has three valid numbers, but a step of 1 from -1e15 to 1e15 would need about
    // 2e15 classes. It must be refused before any list is built, and the increment gets the blame.
    const Case cases[] = {
        {"0", "20", "0", "Inc Error!"},        {"0", "20", "0.5", "Inc Error!"},
        {"0", "20", "-10", "Inc Error!"},      {"0", "20", "x", "Inc Error!"},
        {"a", "20", "1", "Min Error!"},        {"0", "", "1", "Max Error!"},
        {"30", "20", "1", "Min > Max Error!"}, {"-1e15", "1e15", "1", "Inc Error!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.inc);
        std::string error;
        // The time limit covers the call itself: a list that is built first and rejected later
        // would fail here even with the right message.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(RangeClasses(c.min, c.max, c.inc, error).empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Only the start of the message is compared, so more text may follow the expected words.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
    }
}

// The result holds the grid's own columns followed by six more: the row number, the chosen field
// again under its own name, the value, the class bounds and RangeIDX. With two source columns that
// makes eight.
TEST(RangeClasses, ResultGridCopiesAndSortsByRangeIndex)
{
    FileGrid table;
    StringGrid grid;
    Load(table, grid, "Hole,Depth\r\nA,10\r\n\"B b\",25\r\nC,-1\r\nD,-25\r\nE,6712345.67\r\n");
    std::string error;
    // Starting at -30 puts the bounds on multiples of 10, so 6712345.67 falls between 6712340 and
    // 6712350. The list runs to several hundred thousand classes, which the overflow check on the
    // increment must still let through.
    const auto classes = RangeClasses("-30", "6712350", "10", error);
    ASSERT_EQ(error, "");
    StringGrid out;
    // The return value counts the rows that found a class, here all five data rows. The header row
    // is not counted.
    EXPECT_EQ(FillRangeGrid(grid, table.FirstDataRow, 1, classes, 10, out), 5);
    ASSERT_EQ(out.ColCount(), 8);
    ASSERT_EQ(out.RowCount(), 6);
    EXPECT_EQ(out.Row(0),
              (std::vector<std::string>{"Hole", "Depth", "Row", "Depth", "Val", "Min", "Max", "RangeIDX"}));
    // RangeIDX is the middle of the class: 10 lies in 0-10, so it gets 0 + 10 / 2 = 5. In the same
    // way -1 lies in -10 to 0 and gets -5.
    EXPECT_EQ(out.Row(1), (std::vector<std::string>{"A", "10", "1", "10", "10", "0", "10", "5"}));
    EXPECT_EQ(out.Row(2), (std::vector<std::string>{"B b", "25", "2", "25", "25", "20", "30", "25"}));
    EXPECT_EQ(out.Row(3), (std::vector<std::string>{"C", "-1", "3", "-1", "-1", "-10", "0", "-5"}));
    // Values keep their digits: a northing is not rounded to a float.
    EXPECT_EQ(out.Cell(4, 5), "6712345.67");

    // Copied, every row is one line, the last without a line end; a value on a bound (10) is in the
    // lower class.
    const std::string text = BlockText(out, {0, 1, out.ColCount() - 1, 3}, ",");
    // The block is given as left, top, right, bottom with both ends included, so rows 1 to 3 are
    // copied and the header is not. The blank in "B b" brings no quotes into the copied text.
    EXPECT_EQ(text, "A,10,1,10,10,0,10,5\r\nB b,25,2,25,25,20,30,25\r\nC,-1,3,-1,-1,-10,0,-5");

    // Sorted by RangeIDX as numbers: negative ones first, the header stays on top.
    SortStringGridByColumn(&out, 7, false, true);
    std::vector<std::string> order;
    for (int row = 0; row < out.RowCount(); ++row)
        order.push_back(out.Cell(0, row));
    // The order by number is -25, -5, 5, 25, 6712345. Compared as text, "25" would come before "5"
    // and B b would stand above A.
    EXPECT_EQ(order, (std::vector<std::string>{"Hole", "D", "C", "A", "B b", "E"}));
}

// Classes run 0-5, 5-10 and 10-15, so only the 5 is placed. The text x is no number, and 50 is a
// number above the last bound; both are treated alike.
TEST(RangeClasses, ValuesOutsideEveryClassLeaveTheirCellsEmpty)
{
    FileGrid table;
    StringGrid grid;
    Load(table, grid, "V\r\n5\r\nx\r\n50\r\n");
    std::string error;
    StringGrid out;
    EXPECT_EQ(FillRangeGrid(grid, table.FirstDataRow, 0, RangeClasses("0", "10", "5", error), 5, out), 1);
    // The copied field keeps its text, while the row number, Val, Min, Max and RangeIDX stay
    // empty. An empty row number therefore marks a row without a class.
    EXPECT_EQ(out.Row(2), (std::vector<std::string>{"x", "", "x", "", "", "", ""}));
    EXPECT_EQ(out.Row(3), (std::vector<std::string>{"50", "", "50", "", "", "", ""}));
}

TEST(RangeClasses, ResultFollowsTheGridsColumnsAndEmptyCells)
{
    FileGrid table;
    StringGrid grid;
    // The second data row has an empty first cell and a quoted empty one, and the third ends after
    // one field. Neither may shift the V value into another column or stop the fill.
    Load(table, grid, "A,B,V\r\na1,b1,5\r\n,\"\",7\r\nshort\r\n");
    grid.DeleteColumn(1); // the grid shows A and V; the table keeps B
    std::string error;
    StringGrid out;
    // The texts and the values are both the grid's column 1 (V), not the table's (B).
    EXPECT_EQ(FillRangeGrid(grid, table.FirstDataRow, 1, RangeClasses("0", "10", "10", error), 10, out), 2);
    EXPECT_EQ(out.Row(0), (std::vector<std::string>{"A", "V", "Row", "V", "Val", "Min", "Max", "RangeIDX"}));
    EXPECT_EQ(out.Row(1), (std::vector<std::string>{"a1", "5", "1", "5", "5", "0", "10", "5"}));
    EXPECT_EQ(out.Row(2), (std::vector<std::string>{"", "7", "2", "7", "7", "0", "10", "5"}));
    // The row has no V cell at all, so even the copied field is empty, and the row is left out of
    // the count of 2.
    EXPECT_EQ(out.Row(3), (std::vector<std::string>{"short", "", "", "", "", "", "", ""}));
}

// Sorted, filtered or with rows deleted, the grid's row n is no longer the table's row n: every row
// gets the class of the value it shows.
TEST(RangeClasses, ClassesFollowTheGridAfterASortFilterOrDelete)
{
    FileGrid table;
    StringGrid grid;
    Load(table, grid, "Mag,Alt\r\n3,33.27\r\n1,12\r\n5,47.5\r\n2,36.1\r\n4,8\r\n1,20\r\n");
    std::string error;
    const auto classes = RangeClasses("0", "50", "2", error);
    ASSERT_EQ(error, "");
    struct Step {
        const char *what;
        std::function<void()> change;
        std::vector<std::string> alt;
    };
    // The steps build on one another, since each changes the grid the one before it left. Sorting
    // by Mag keeps the two rows with Mag 1 in their first order, 12 before 20; the filter then
    // drops both, and the delete removes 36.1. Reordering the steps would invalidate the expected
    // lists.
    const Step steps[] = {
        {"sorted",
         [&] { SortStringGridByColumn(&grid, 0, false, true); },
         {"12", "20", "36.1", "33.27", "8", "47.5"}},
        {"filtered",
         [&] { FilterRowsByCell(grid, table.FirstDataRow, 0, "1", true); },
         {"36.1", "33.27", "8", "47.5"}},
        {"a row deleted", [&] { grid.DeleteRow(1); }, {"33.27", "8", "47.5"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        StringGrid out;
        // All values lie between 0 and 50, so the count must equal the number of rows still shown.
        EXPECT_EQ(FillRangeGrid(grid, table.FirstDataRow, 1, classes, 2, out),
                  static_cast<int>(step.alt.size()));
        ASSERT_EQ(out.RowCount(), static_cast<int>(step.alt.size()) + 1);
        // Val, Min and Max are checked against the Alt shown in the same row. After the sort, row
        // 1 shows 12 while the table's first data row holds 33.27; a lookup by table row would
        // write 33.27 here.
        for (int row = 1; row < out.RowCount(); ++row) {
            const std::string &alt = step.alt[static_cast<size_t>(row - 1)];
            const double value = std::stod(alt);
            EXPECT_EQ(out.Cell(1, row), alt);
            EXPECT_EQ(out.Cell(4, row), alt) << "Val";
            EXPECT_LE(std::stod(out.Cell(5, row)), value) << "Min of " << alt;
            EXPECT_GE(std::stod(out.Cell(6, row)), value) << "Max of " << alt;
        }
    }
}

// A grid sharing the table's lines and a grid of the same cells set one by one give the same result,
// whatever the lines hold: short and long rows, empty cells at the end, quotes and blanks, a field past
// the end of a row.
TEST(RangeClasses, TableLinesGiveTheResultOfTheirCells)
{
    const std::vector<std::string> texts = {
        "A,B,V\r\n1,2,5\r\n3\r\n4,5,6,7,8\r\n9,10,\r\n,,\r\n,\r\n",
        "A,B,V\r\n\"x,y\",2,5\r\n a , b ,7\r\n1,\"2\",12\r\nq\"r,s,3\r\n1,2,\t3\r\n",
        "A,B,V\n1,2,5\n3,4,15\n5,6,25.50\n",
        // Cells past the first 64 bytes of a line.
        "A,B,V\r\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx,"
        "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy,"
        "12\r\nyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy,"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy,17,"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n",
    };
    // One set of classes serves all texts, since it depends only on min, max and increment.
    std::string error;
    const auto classes = RangeClasses("0", "20", "5", error);
    for (const std::string &text : texts)
        for (int field = 0; field < 4; ++field) {
            // Fields 0 to 3 are tried although the headers name three columns, so field 3 asks for
            // a cell that many rows do not have.
            SCOPED_TRACE(text + " field " + std::to_string(field));
            FileGrid table;
            StringGrid lines;
            Load(table, lines, text);
            StringGrid cells;
            // The second grid gets the same cells without the table's lines behind them, which
            // makes it the reference for the first.
            SetCellByCell(lines, cells);
            StringGrid fromLines, fromCells;
            EXPECT_EQ(FillRangeGrid(lines, table.FirstDataRow, field, classes, 5, fromLines),
                      FillRangeGrid(cells, table.FirstDataRow, field, classes, 5, fromCells));
            // The sizes are asserted before the rows are read, so the loop below does not ask one
            // grid for rows the other alone has.
            ASSERT_EQ(fromLines.RowCount(), fromCells.RowCount());
            ASSERT_EQ(fromLines.ColCount(), fromCells.ColCount());
            for (int row = 0; row < fromLines.RowCount(); ++row)
                EXPECT_EQ(fromLines.Row(row), fromCells.Row(row)) << "row " << row;
        }
}

// IsGeneralForm may only say yes to a text that FloatToStr would write unchanged, so such a text
// can stand as it is. A wrong yes breaks that promise and fails the loop; a no makes no promise
// and is skipped there.
TEST(RangeClasses, GeneralFormIsTheTextFloatToStrWrites)
{
    // Every text said to be in the general form is what FloatToStr writes for its value.
    std::mt19937_64 random(7);
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.5",
                                      "-0.5",
                                      "10",
                                      "100",
                                      "1.50",
                                      "01",
                                      "1.",
                                      ".5",
                                      "+1",
                                      "1e3",
                                      "0.00001",
                                      "0.000001",
                                      "123456789012345",
                                      "1234567890123456",
                                      "0.123456789012345",
                                      "0.1234567890123456",
                                      "6712345.67",
                                      "-99999",
                                      "",
                                      "-"};
    for (int i = 0; i < 20000; ++i) {
        char buffer[64];
        // The value is a whole number from -1000000 to 1000000 scaled by a power of two from -30
        // to 9, then printed with 0 to 7 decimals. This mixes tiny, large and negative values,
        // many with trailing zeros. The largest has nine digits before the point, so the buffer is
        // ample.
        const double v = std::ldexp(static_cast<double>(random() % 2000001) - 1000000.0,
                                    static_cast<int>(random() % 40) - 30);
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(random() % 8), v);
        texts.push_back(buffer);
    }
    int general = 0;
    for (const std::string &t : texts) {
        if (!IsGeneralForm(t))
            continue;
        ++general;
        EXPECT_EQ(FloatToStr(std::stod(t)), t);
    }
    // Without a minimum count the test would also pass if IsGeneralForm refused everything,
    // because refused texts are skipped.
    EXPECT_GT(general, 5000);
    // These sit at the edges of the accepted form: fifteen digits and 0.00001 are in, while the
    // next list refuses sixteen digits and 0.000001.
    for (const char *t : {"0", "0.5", "-0.5", "10", "0.00001", "123456789012345", "6712345.67"})
        EXPECT_TRUE(IsGeneralForm(t)) << t;
    for (const char *t :
         {"-0", "1.50", "01", "1.", ".5", "+1", "1e3", "0.000001", "1234567890123456", "", "-"})
        EXPECT_FALSE(IsGeneralForm(t)) << t;
}

// The right column must be exactly one after the left. The rows do not matter, so a block of a
// single row is enabled too, and the block of -1 values, which names no column, is not.
TEST(Correlation, EnabledOnlyForTwoNeighbouringColumns)
{
    struct Case {
        GridBlock block;
        bool enabled;
    };
    const Case cases[] = {{{1, 0, 2, 5}, true},
                          {{1, 0, 1, 5}, false},
                          {{1, 0, 3, 5}, false},
                          {{-1, -1, -1, -1}, false},
                          {{2, 3, 3, 3}, true}};
    for (const Case &c : cases)
        EXPECT_EQ(CorrelationEnabled(c.block), c.enabled) << c.block.left << "-" << c.block.right;
}

TEST(Correlation, MessageOverTheSelectedRows)
{
    StringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(6);
    // Each column plays a part: b is twice a, once with blanks around the number, c never changes,
    // and d mixes numbers with a null mark and a text.
    const std::vector<std::vector<std::string>> rows = {{"a", "b", "c", "d"},      {"1", " 2 ", "5", "7"},
                                                        {"2", "4", "5", "-99999"}, {"3", "6", "5", "x"},
                                                        {"4", "8", "5", "1"},      {"5", "10", "5", "2"}};
    for (size_t r = 0; r < rows.size(); ++r)
        grid.SetRow(static_cast<int>(r), rows[r]);
    // The block starts at row 1 to leave the header out. Since b = 2a, the result is exactly 1 if
    // " 2 " is read as a number.
    EXPECT_EQ(CorrelationMessage(grid, {0, 1, 1, 5}, std::nullopt), "Correlation : 1.0000");
    // A constant column has no spread, so the usual quotient would be 0 / 0; the expected message
    // is 1.0000 all the same.
    EXPECT_EQ(CorrelationMessage(grid, {1, 1, 2, 5}, std::nullopt), "Correlation : 1.0000"); // all 5: equal
    // The null mark and the text leave their pairs out: (1, 7), (4, 1), (5, 2) remain.
    StringGrid pairs;
    pairs.SetColCount(2);
    pairs.SetRowCount(6);
    for (int r = 1; r < 6; ++r)
        pairs.SetRow(r, {grid.Cell(0, r), grid.Cell(3, r)});
    // Both means are 10/3. The products of the deviations sum to -111/9, the squares to 78/9 and
    // 186/9, and -111 / sqrt(78 * 186) = -0.9216.
    EXPECT_EQ(CorrelationMessage(pairs, {0, 1, 1, 5}, std::nullopt), "Correlation : -0.9216");
    // With 7 as the table's null value, two pairs are left: on one straight line.
    EXPECT_EQ(CorrelationMessage(pairs, {0, 1, 1, 5}, 7.0f), "Correlation : 1.0000");
}

TEST(ConditionalUpdate, OperatorsAreReadByTheirText)
{
    struct Case {
        const char *cell, *op, *text;
        bool holds;
    };
    // Equality compares texts without regard to case, while the order operators compare numbers,
    // so 1e2 equals 100 there. If either side is no number, or the cell is the null mark, an order
    // test fails in both directions: deep is neither above nor below 100. An unknown operator such
    // as <> holds for nothing.
    const Case cases[] = {
        {"ppm", "=", "PPM", true},   {"Ppm", "!=", "ppm", false}, {"DH02", "!=", "DH01", true},
        {"150", ">", "100", true},   {"100", ">", "100", false},  {"100", ">=", "100", true},
        {"99.5", "<", "100", true},  {"100", "<=", "1e2", true},  {"deep", ">", "100", false},
        {"deep", "<", "100", false}, {"-99999", "<", "0", false}, {"5", ">", "x", false},
        {"5", "<>", "4", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConditionHolds(c.cell, c.op, c.text), c.holds) << c.cell << " " << c.op << " " << c.text;
}

namespace {

// Fills the caller's grid and returns the same one, so it can be used inside a call. The rows
// cover ppm in three spellings, a northing with decimals, and a last row whose depth and grade are
// texts.
StringGrid &Holes(StringGrid &grid)
{
    const std::vector<std::vector<std::string>> rows = {
        {"Hole", "Depth", "Unit", "Grade"},   {"DH01", "50", "ppm", "1200"}, {"DH01", "150", "PPM", "800"},
        {"DH02", "120", "Ppm", "6712345.67"}, {"DH02", "80", "%", "1.5"},    {"DH03", "deep", "ppm", "n/a"}};
    grid.SetColCount(4);
    grid.SetRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        grid.SetRow(static_cast<int>(r), rows[r]);
    return grid;
}

// Builds a request in one expression for the case tables. Leaving out the second condition means
// the first decides alone; either joins the two by OR, otherwise both must hold.
UpdateRequest Request(int col, UpdateOperation op, const char *value, UpdateCondition first,
                      UpdateCondition second = {}, bool either = false)
{
    UpdateRequest r;
    r.column = col;
    r.operation = op;
    r.value = value;
    r.first = std::move(first);
    r.second = std::move(second);
    r.either = either;
    return r;
}

// Reads from row 1 on, so the expected lists hold data cells only and the header has its own
// check.
std::vector<std::string> DataColumn(const StringGrid &grid, int col)
{
    std::vector<std::string> cells;
    for (int row = 1; row < grid.RowCount(); ++row)
        cells.push_back(grid.Cell(col, row));
    return cells;
}

} // namespace

TEST(ConditionalUpdate, SetAddOrMultiplyWhereTheConditionsHold)
{
    struct Case {
        const char *name;
        UpdateRequest request;
        int column;
        std::vector<std::string> after;
        int matched, changed;
    };
    // Matched counts the rows that meet the conditions, changed the cells that got a new text. In
    // the first case four rows are ppm, but n/a cannot be multiplied, so 4 and 3. Adding 0 matches
    // two rows and changes none. With OR only the first row stays as it was, being neither deeper
    // than 100 nor outside DH01.
    const Case cases[] = {
        {"ppm in any case, times 0.001",
         Request(3, UpdateOperation::Multiply, "0.001", {2, "=", "ppm"}),
         3,
         {"1.2", "0.8", "6712.34567", "1.5", "n/a"},
         4,
         3},
        {"n/a into a numeric column",
         Request(1, UpdateOperation::Set, "n/a", {0, "=", "DH02"}),
         1,
         {"50", "150", "n/a", "n/a", "deep"},
         2,
         2},
        {"deeper than 100 AND not DH01",
         Request(3, UpdateOperation::Set, "X", {1, ">", "100"}, {0, "!=", "DH01"}),
         3,
         {"1200", "800", "X", "1.5", "n/a"},
         1,
         1},
        {"deeper than 100 OR not DH01",
         Request(3, UpdateOperation::Set, "X", {1, ">", "100"}, {0, "!=", "DH01"}, true),
         3,
         {"1200", "X", "X", "X", "X"},
         4,
         4},
        {"an empty second condition is ignored",
         Request(3, UpdateOperation::Set, "X", {1, ">", "100"}, {0, "=", ""}),
         3,
         {"1200", "X", "X", "1.5", "n/a"},
         2,
         2},
        {"add keeps a northing's digits",
         Request(3, UpdateOperation::Add, "0", {0, "=", "DH02"}),
         3,
         {"1200", "800", "6712345.67", "1.5", "n/a"},
         2,
         0},
        {"add to a text changes nothing",
         Request(3, UpdateOperation::Add, "10", {0, "=", "DH03"}),
         3,
         {"1200", "800", "6712345.67", "1.5", "n/a"},
         1,
         0},
        {"the operator by its text",
         Request(3, UpdateOperation::Add, "1", {1, "<=", "80"}),
         3,
         {"1201", "800", "6712345.67", "2.5", "n/a"},
         2,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The update edits the grid in place, so each case starts from a newly filled one.
        StringGrid grid;
        const auto outcome = ApplyConditionalUpdate(Holes(grid), 4, c.request);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(DataColumn(grid, c.column), c.after);
        EXPECT_EQ(outcome->matched, c.matched);
        EXPECT_EQ(outcome->changed, c.changed);
        // The reference grid is a temporary that lives until the end of the whole statement, long
        // enough for the comparison.
        EXPECT_EQ(grid.Cell(c.column, 0), Holes(*std::make_unique<StringGrid>()).Cell(c.column, 0))
            << "header kept";
    }
    // The outcome holds matched first and changed second; the message reports the second.
    EXPECT_EQ(ChangedTotalText({4, 3}), "Changed Total: 3 item(s)");
}

// The update over a grid sharing the table's lines and over the same cells set one by one: the same
// counts and cells, whatever the lines hold (a quoted cell, blanks, a short row, an empty condition cell).
TEST(ConditionalUpdate, TableLinesChangeAsTheirCells)
{
    const std::string text =
        "Hole,Depth,Unit,Grade\r\nDH01,50,ppm,1200\r\nDH01,150,PPM,800\r\n"
        "\"DH02\",120,Ppm,6712345.67\r\nDH02,80,%,1.5\r\nDH03,deep,ppm,n/a\r\n"
        "DH04, 200 ,ppm,7\r\nDH05,300\r\n,400,ppm,9\r\n"
        "DH06----------------------------------------------------------------------,500,ppm,100000000\r\n";
    // The requests meet the awkward rows on purpose: the second and third reach DH05, whose line
    // ends before Unit and Grade, and the last sets 1200 where one row already holds it. No
    // outcome is written down here; the grid set cell by cell is the measure.
    const std::vector<UpdateRequest> requests = {
        Request(3, UpdateOperation::Multiply, "2", {2, "=", "ppm"}, {}, false),
        Request(3, UpdateOperation::Add, "0.5", {1, ">", "100"}, {0, "!=", "DH01"}, false),
        Request(2, UpdateOperation::Set, "g/t", {1, ">", "100"}, {0, "=", "DH01"}, true),
        Request(0, UpdateOperation::Set, "X 1", {3, "<", "1000"}, {}, false),
        Request(3, UpdateOperation::Set, "1200", {0, "=", "dh01"}, {}, false),
    };
    for (size_t k = 0; k < requests.size(); ++k) {
        // Table and both grids are made anew for each request, because an update would otherwise
        // carry over into the next.
        FileGrid table;
        StringGrid lines;
        Load(table, lines, text);
        StringGrid cells;
        SetCellByCell(lines, cells);
        const auto fromLines = ApplyConditionalUpdate(lines, lines.ColCount(), requests[k]);
        const auto fromCells = ApplyConditionalUpdate(cells, cells.ColCount(), requests[k]);
        ASSERT_TRUE(fromLines && fromCells) << "request " << k;
        EXPECT_EQ(fromLines->matched, fromCells->matched) << "request " << k;
        EXPECT_EQ(fromLines->changed, fromCells->changed) << "request " << k;
        for (int row = 0; row < lines.RowCount(); ++row)
            EXPECT_EQ(lines.Row(row), cells.Row(row)) << "request " << k << " row " << row;
    }
}

TEST(ConditionalUpdate, IncompleteRequestsChangeNothing)
{
    // The starting request is complete, and each copy breaks a single part, so a refusal can only
    // come from that part.
    UpdateRequest good;
    good.column = 3;
    good.value = "X";
    good.first = {0, "=", "DH01"};
    std::vector<UpdateRequest> bad(6, good);
    // The table has four columns, numbered 0 to 3, so 4 is the first number past the end.
    bad[0].column = 4;        // not a column of the table
    bad[1].first.column = -1; // no where field
    bad[2].value = "";
    bad[3].first.text = "";
    bad[4].first.op = "<>";
    // The second condition has a text and so is not ignored as an empty one would be; its unknown
    // operator must refuse the whole request.
    bad[5].second = {1, "~", "5"};
    for (size_t i = 0; i < bad.size(); ++i) {
        StringGrid grid;
        EXPECT_FALSE(ApplyConditionalUpdate(Holes(grid), 4, bad[i])) << i;
        // Refusal alone is not enough: the column is compared with a fresh copy to show that
        // nothing was written before the request was turned down.
        EXPECT_EQ(DataColumn(grid, 3), DataColumn(Holes(*std::make_unique<StringGrid>()), 3)) << i;
    }
}

// 50,000 rows, shared among the cores in several jobs: every row's result comes back in its place,
// and the counts add up over the jobs, for the value classes and for the update.
TEST(RangeClasses, RowsOfManyJobsComeBackInTheirPlaceWithTheirCounts)
{
    constexpr int Rows = 50000;
    // Every third row is flagged ok, every eleventh has x for its value and the others hold the
    // row number modulo 1000. Each expected cell can thus be worked out from the row number alone,
    // and the unique Id shows a misplaced row.
    std::string text = "Id,Flag,Val\r\n";
    for (int i = 1; i <= Rows; ++i)
        text += "P" + std::to_string(i) + (i % 3 == 0 ? ",ok," : ",no,") +
                (i % 11 == 0 ? std::string("x") : std::to_string(i % 1000)) + "\r\n";

    FileGrid table;
    StringGrid grid;
    Load(table, grid, text);
    std::string error;
    // Ten classes from 0-100 to 900-1000 take every value from 0 to 999, so only the x rows stay
    // without a class: 50000 - 4545 = 45455 placed.
    const auto classes = RangeClasses("0", "999", "100", error);
    ASSERT_EQ(error, "");
    StringGrid out;
    int expectedPlaced = 0;
    for (int i = 1; i <= Rows; ++i)
        expectedPlaced += i % 11 != 0;
    EXPECT_EQ(FillRangeGrid(grid, table.FirstDataRow, 2, classes, 100, out), expectedPlaced);
    ASSERT_EQ(out.RowCount(), Rows + 1);
    int wrong = 0;
    // The loop ends after five wrong rows, so a general failure does not print thousands of
    // messages.
    for (int row = 1; row <= Rows && wrong < 5; ++row) {
        const bool valued = row % 11 != 0;
        // The fourth column is the row number the fill writes, counted from 1 at the first data
        // row and left empty where no class was found.
        const std::vector<std::string> expected = {"P" + std::to_string(row), row % 3 == 0 ? "ok" : "no",
                                                   valued ? std::to_string(row % 1000) : "x",
                                                   valued ? std::to_string(row) : ""};
        const std::vector<std::string> got = {out.Cell(0, row), out.Cell(1, row), out.Cell(2, row),
                                              out.Cell(3, row)};
        if (got != expected) {
            ADD_FAILURE() << "value classes, row " << row << ": " << got[0] << " " << got[1] << " " << got[2]
                          << " " << got[3];
            ++wrong;
        }
    }

    // The update works on the source grid, which the class fill above only read.
    const auto outcome =
        ApplyConditionalUpdate(grid, 3, Request(2, UpdateOperation::Multiply, "2", {1, "=", "ok"}));
    ASSERT_TRUE(outcome);
    int matched = 0, changed = 0;
    for (int i = 1; i <= Rows; ++i)
        if (i % 3 == 0) {
            ++matched;
            // A matched x cannot be multiplied, and a row number divisible by 1000 holds 0, which
            // doubled is still 0. Neither counts as changed, which leaves 15136 of the 16666
            // matched rows.
            changed += i % 11 != 0 && i % 1000 != 0;
        }
    EXPECT_EQ(outcome->matched, matched);
    EXPECT_EQ(outcome->changed, changed);
    wrong = 0;
    for (int row = 1; row <= Rows && wrong < 5; ++row) {
        const std::string before = row % 11 == 0 ? "x" : std::to_string(row % 1000);
        const std::string expected =
            row % 3 == 0 && row % 11 != 0 ? std::to_string(2 * (row % 1000)) : before;
        if (grid.Cell(2, row) != expected) {
            ADD_FAILURE() << "update, row " << row << ": " << grid.Cell(2, row) << " for " << expected;
            ++wrong;
        }
    }
}
