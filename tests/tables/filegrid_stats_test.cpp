#include "core/workers.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char *const Table = "Station,Easting,Name,Flag\n"
                          "1,500000.25,alpha,-99999.99\n"
                          "2,500010.5,beta,1\n"
                          "3,500020.75,gamma\n"
                          "4,500030,delta,1\n";

TEST(FileGridStats, EachColumnIsComputedOnceFromTheFirstDataRow)
{
    TableFolder dir;
    FileGrid t(dir.Write("s.csv", Table));
    EXPECT_FALSE(t.HasColumnStats(1));
    StatsCalculator *easting = t.GetColumnStats(1);
    ASSERT_NE(easting, nullptr);
    EXPECT_TRUE(t.StatsReady);
    EXPECT_TRUE(t.HasColumnStats(1));
    EXPECT_FALSE(t.HasColumnStats(0)) << "only the column asked for";
    EXPECT_EQ(easting->GetName(), "Easting");
    EXPECT_EQ(easting->Count(), 4);
    EXPECT_FLOAT_EQ(easting->GetMean(), 500015.375f);
    EXPECT_EQ(easting->Type(), StatsCalculator::FloatType);
    EXPECT_EQ(easting->Precision(), 2);
    EXPECT_FLOAT_EQ(easting->GetNullValue(), -99999.99f);

    EXPECT_TRUE(t.ComputeColumnStats(-1));
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(t.HasColumnStats(c)) << c;
    EXPECT_EQ(t.GetColumnStats(1), easting) << "not computed again";
    EXPECT_EQ(t.Stats[0]->Type(), StatsCalculator::IntegerType);
    EXPECT_EQ(t.Stats[2]->Type(), StatsCalculator::StringType);
    // The flag column: the table's null, a short row's missing cell and two values.
    EXPECT_EQ(t.Stats[3]->Count(), 2);
    EXPECT_GE(t.Stats[3]->GetNulls(), 2);
    EXPECT_EQ(t.GetColumnStats(4), nullptr);
    EXPECT_FALSE(t.HasColumnStats(-1));
}

TEST(FileGridStats, FieldTypesFollowTheDetectedTypes)
{
    TableFolder dir;
    FileGrid t(dir.Write("f.csv", Table));
    const struct {
        int col;
        int code;
        const char *name;
    } cases[] = {{0, 2, "Station"}, {1, 4, "Easting"}, {2, 1, "Name"}};
    for (const auto &c : cases) {
        const FieldType type = t.ColumnFieldType(c.col);
        EXPECT_EQ(type.TypeCode, c.code) << c.name;
        EXPECT_EQ(type.Name, c.name);
    }
    EXPECT_EQ(t.ColumnFieldType(9).TypeCode, 0);
}

TEST(FileGridStats, ParsingAgainDropsStatisticsOfTheOldRows)
{
    TableFolder dir;
    FileGrid t(dir.Write("p.csv", Table));
    t.ComputeColumnStats(-1);
    t.LoadFile(dir.Write("p2.csv", "A\n10\n20\n30\n"));
    EXPECT_FALSE(t.StatsReady);
    EXPECT_EQ(t.GetColumnStats(0)->Count(), 3);
    EXPECT_FLOAT_EQ(t.GetColumnStats(0)->GetMean(), 20);
    EXPECT_EQ(t.Stats.size(), 1u);
}

TEST(FileGridStats, LasTablesHaveTheirStatisticsOnLoading)
{
    const FileGrid t(Fixture("curves.las"));
    ASSERT_TRUE(t.StatsReady);
    ASSERT_TRUE(t.HasColumnStats(2));
    EXPECT_EQ(t.Stats[0]->GetName(), "DEPT");
    EXPECT_EQ(t.Stats[2]->Count(), 2);
    // The LAS null is a null to the statistics as well.
    EXPECT_EQ(t.Stats[1]->Count(), 1);
}

TEST(FileGridStats, GridsListEveryStatisticByName)
{
    TableFolder dir;
    FileGrid t(dir.Write("g.csv", "Station,\"My Value\"\n1,2.5\n2,3.5\n"));
    t.ComputeColumnStats(-1);
    StringGrid all;
    t.StatsToStringGrid(all);
    ASSERT_EQ(all.ColCount(), 3);
    ASSERT_EQ(all.RowCount(), 19);
    EXPECT_EQ(all.Row(0), (std::vector<std::string>{"stats", "Station", "My Value"}));
    EXPECT_EQ(all.Cell(0, 1), "sum");
    EXPECT_EQ(all.Cell(0, 18), "type");
    EXPECT_EQ(all.Cell(0, 4), "mean");
    EXPECT_EQ(all.Cell(2, 4), t.Stats[1]->GetStatText(3));
    EXPECT_EQ(all.Cell(1, 10), "2");
    EXPECT_EQ(all.Cell(2, 18), "FLOAT");

    StringGrid one;
    t.ColumnStatsToStringGrid(one, 1);
    ASSERT_EQ(one.ColCount(), 2);
    EXPECT_EQ(one.Row(0), (std::vector<std::string>{"stats", "My Value"}));
    EXPECT_EQ(one.Cell(1, 6), t.Stats[1]->GetStatText(5));
    StringGrid untouched;
    t.ColumnStatsToStringGrid(untouched, 5);
    EXPECT_EQ(untouched.RowCount(), 5) << "an invalid column leaves the grid";
}

// A table large enough to be split among threads: every statistic of every column, and the values in
// row order, come out the same on one thread as on several. The table mixes integers, decimals,
// nulls, texts, quoted cells, short rows and a column that turns to text near its end.
TEST(FileGridStats, ThreadsGiveTheSameStatisticsAsOneThread)
{
    std::string text = "Line,East,Value,Name,Flag,Late\r\n";
    for (int r = 0; r < 30000; ++r) {
        text += std::to_string(1000 + r / 500) + "," + std::to_string(500000 + r * 2.5) + ",";
        text += r % 97 == 0 ? "-99999.99" : std::to_string((r * 7919 % 10007) / 1000.0);
        text += r % 3 == 0 ? ",\"L, " + std::to_string(r % 7) + "\"" : ",tie";
        if (r % 11 != 0)
            text += r % 5 == 0 ? ", 1.5E-3 " : ",+2";
        if (r % 11 != 0)
            text += r > 29990 ? ",late" : "," + std::to_string(r % 13);
        text += "\r\n";
    }
    TableFolder dir;
    const std::string path = dir.Write("threads.csv", text);
    const auto describe = [&](size_t threads) {
        SetWorkerThreadLimit(threads);
        FileGrid t(path);
        t.ComputeColumnStats(-1);
        SetWorkerThreadLimit(0);
        std::vector<std::string> texts;
        std::vector<std::vector<double>> values;
        for (const auto &stats : t.Stats) {
            for (uint8_t k = 0; k < 18; ++k)
                texts.push_back(stats->GetStatText(k));
            values.emplace_back(stats->Values().begin(), stats->Values().end());
        }
        return std::make_pair(texts, values);
    };
    const auto one = describe(1);
    ASSERT_EQ(one.second.size(), 6u);
    EXPECT_EQ(one.first[9], "30000") << "the count of the first column";
    EXPECT_EQ(one.first[5 * 18 + 17], "STRING") << "the column that turns to text";
    const auto several = describe(4);
    EXPECT_EQ(several.first, one.first);
    EXPECT_EQ(several.second, one.second);
}

// The statistics read each row's cells once, straight into the columns' values. Whatever a cell
// holds, each column must come out as a calculator that was handed the column's cells one by one:
// every statistic, every count and every value bit for bit, on one thread and on several, comma text
// and tab-delimited, with edited rows, short and long rows, and columns that lose or never have
// values on some rows.
// Each column's statistics and values against a calculator handed the column's cells one by one.
void ExpectColumnsAsAddedOneByOne(FileGrid &t, const std::string &table)
{
    for (int c = 0; c < t.ColCount; ++c) {
        StatsCalculator expected(-1.0f);
        expected.SetNullValue(t.Null);
        for (int r = t.FirstDataRow; r < t.RowCount; ++r)
            expected.AddText(t.CellView(c, r));
        StatsCalculator &got = *t.Stats[static_cast<size_t>(c)];
        const std::string what = table + ", column " + std::to_string(c);
        for (uint8_t k = 0; k < 18; ++k)
            EXPECT_EQ(got.GetStatText(k), expected.GetStatText(k)) << what << ", statistic " << int(k);
        const auto a = got.Values(), b = expected.Values();
        ASSERT_EQ(a.size(), b.size()) << what;
        EXPECT_TRUE(a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0) << what;
    }
}

TEST(FileGridStats, ColumnsCountAsTheirCellsAddedOneByOne)
{
    const char *const kinds[] = {"12",
                                 "-0",
                                 "-0.0",
                                 ".5",
                                 "5.",
                                 "-.5",
                                 "500012.50",
                                 "7000012.34",
                                 "16777219",
                                 "8388608.5",
                                 "0000000012",
                                 "1234567890",
                                 "2147483648",
                                 "-99999.99",
                                 "-99999",
                                 "1e3",
                                 "1.5E-3",
                                 "+2",
                                 "$1F",
                                 "ok",
                                 "L1000",
                                 "-",
                                 ".",
                                 "1.2.3",
                                 "12m",
                                 "\"1,5\"",
                                 "\"a \"\"b\"\"\"",
                                 "\"\"",
                                 "",
                                 "0.1234567890123456789",
                                 "123456789012345678901234",
                                 "1e39",
                                 "99999999.9999",
                                 "18446744073709551617.5",
                                 "12345678901234.5678",
                                 "123456789012.345",
                                 "-9007199.25474099",
                                 "ok  ",
                                 "nan",
                                 "Inf",
                                 "e5",
                                 "Z",
                                 "\xe9t\xe9"};
    const size_t kindCount = std::size(kinds);
    std::string comma = "A,B,C,D,E\r\n", tab = "A\tB\tC\tD\tE\r\n";
    for (size_t r = 0; r < 6000; ++r) {
        // Columns A and B cycle through every kind; C is mostly numbers with a gap in its middle; D is
        // missing from every seventh row; E holds numbers, some rows adding a sixth cell.
        const std::string cells[] = {kinds[r % kindCount], kinds[(r * 7 + 3) % kindCount],
                                     r > 2000 && r < 2100 ? "" : std::to_string(r * 0.25),
                                     std::to_string(r % 13) + ".5", std::to_string(r * 1001)};
        const size_t width = r % 7 == 0 ? 3 : 5;
        for (size_t c = 0; c < width; ++c) {
            comma += (c ? "," : "") + cells[c];
            tab += (c ? "\t" : "") + cells[c];
        }
        if (r % 5 == 0) {
            comma += ",extra";
            tab += "\textra";
        }
        comma += r % 11 == 0 ? ", \r\n" : "\r\n";
        tab += "\r\n";
    }
    // Many columns with few cells filled: too sparse for lists made for every row.
    std::string sparse = "A";
    for (int c = 1; c < 40; ++c)
        sparse += ",C" + std::to_string(c);
    sparse += "\n";
    for (size_t r = 0; r < 3000; ++r)
        sparse += std::string(kinds[r % kindCount]) + (r % 3 ? "," + std::to_string(r) : "") + "\n";
    TableFolder dir;
    const struct {
        std::string name, text;
        bool tabs;
        int columns;
    } tables[] = {
        {"comma.csv", comma, false, 6}, {"tabs.txt", tab, true, 6}, {"sparse.csv", sparse, false, 40}};
    for (const auto &table : tables) {
        for (const size_t threads : {1u, 4u}) {
            SetWorkerThreadLimit(threads);
            FileGrid t(dir.Write(table.name, table.text));
            if (table.tabs) {
                t.TabDelimited = true;
                t.ParseTable();
            }
            t.SetCell(1, 40, "edited 7"); // an edited row holds cells of its own
            t.ComputeColumnStats(-1);
            SetWorkerThreadLimit(0);
            ASSERT_EQ(t.ColCount, table.columns) << table.name;
            ExpectColumnsAsAddedOneByOne(t, table.name + ", " + std::to_string(threads) + " threads");
        }
    }
}

// A column is kept in 4-byte slots while its values fit a common form, and turns into doubles when a
// later value fits none: in the job that holds it, or at a later job than the slots already kept. The
// figures are exact either way.
TEST(FileGridStats, ColumnsKeepExactFiguresWhenALaterValueNeedsDoubles)
{
    const struct {
        const char *name, *first, *later;
        bool numbers; // else low and high are keys of texts, not given here
        double low, high;
    } cases[] = {
        {"more decimals that fit", "6386356.5", "6386356.58", true, 6386356.5, 6386356.58},
        {"more decimals beyond 32 bits", "7000000.12", "7000000.125", true, 7000000.12, 7000000.125},
        {"fewer decimals beyond 32 bits", "1.125", "7000000.5", true, 1.125, 7000000.5},
        {"a plain decimal beyond 32 bits", "12.5", "21474836.48", true, 12.5, 21474836.48},
        {"a whole number beyond 32 bits", "12", "4294967296", true, 12, 4294967296.0},
        {"an exponent", "1.25", "1.5e3", true, 1.25, 1500},
        {"a negative zero", "0.25", "-0.00", true, -0.0, 0.25},
        {"ten decimals", "0.5", "0.0000000001", true, 0.0000000001, 0.5},
        {"a number after texts", "tie", "12.5", false, 0, 0},
        {"a text after numbers", "12.5", "tie", false, 0, 0},
        {"ten decimals after texts", "tie", "0.0000000001", false, 0, 0},
    };
    TableFolder dir;
    for (const size_t at : {10u, 2500u}) {
        std::string text;
        for (const auto &c : cases)
            text += std::string(text.empty() ? "" : ",") + "\"" + c.name + "\"";
        text += "\n";
        for (size_t r = 0; r < 3000; ++r) {
            for (size_t k = 0; k < std::size(cases); ++k)
                text += std::string(k ? "," : "") + (r == at ? cases[k].later : cases[k].first);
            text += "\n";
        }
        for (const size_t threads : {1u, 4u}) {
            SetWorkerThreadLimit(threads);
            FileGrid t(dir.Write("later.csv", text));
            t.ComputeColumnStats(-1);
            SetWorkerThreadLimit(0);
            ASSERT_EQ(t.ColCount, static_cast<int>(std::size(cases)));
            const std::string what =
                "row " + std::to_string(at) + ", " + std::to_string(threads) + " threads";
            ExpectColumnsAsAddedOneByOne(t, what);
            for (size_t k = 0; k < std::size(cases); ++k) {
                StatsCalculator &stats = *t.Stats[k];
                EXPECT_EQ(stats.Count(), 3000) << cases[k].name << ", " << what;
                if (!cases[k].numbers)
                    continue;
                EXPECT_EQ(stats.GetMin(), cases[k].low) << cases[k].name << ", " << what;
                EXPECT_EQ(std::signbit(stats.GetMin()), std::signbit(cases[k].low)) << cases[k].name;
                EXPECT_EQ(stats.GetMax(), cases[k].high) << cases[k].name << ", " << what;
                EXPECT_EQ(stats.GetMedian(), std::stod(cases[k].first)) << cases[k].name << ", " << what;
            }
        }
    }
}

// Short decimals are read 16 bytes at a time, the rest byte by byte: every count of digits on either
// side of the point up to past what the quick reader takes, with and without a sign, each followed by
// each way a cell can end (the last ones at the very end of the file, where too few bytes are left for
// the quick reader), must come out as the cells added one by one.
TEST(FileGridStats, DecimalsOfEveryLengthCountAsTheirCellsAddedOneByOne)
{
    const std::string digits = "9081726354091827364";
    std::vector<std::string> numbers;
    for (size_t whole = 0; whole <= 10; ++whole)
        for (int fraction = -1; fraction <= 10; ++fraction)
            for (const char *sign : {"", "-"}) {
                std::string number = sign + digits.substr(0, whole);
                if (fraction >= 0)
                    number += "." + digits.substr(whole, static_cast<size_t>(fraction));
                numbers.push_back(number);
            }
    // What follows a number: the separator, blanks, or bytes that make it a text; then the next cell,
    // after a blank on every other row.
    const char *const after[] = {"", " ", "\t", "x", "\"", ".5", "-", "e2"};
    std::string text = "A,B\r\n";
    for (size_t i = 0; i < numbers.size(); ++i)
        for (const char *tail : after)
            text += numbers[i] + tail + (i % 2 ? ", " : ",") + numbers[(i * 7 + 3) % numbers.size()] + "\r\n";
    text += "1234.5,-12.25"; // no line end: fewer than 24 bytes to the end of the text
    TableFolder dir;
    for (const bool strict : {false, true}) {
        FileGrid t(dir.Write("lengths.csv", text));
        if (strict) {
            t.CustomDelimited = true; // the strict rule: blanks belong to the cells
            t.Delimiter = ",";
            t.ParseTable();
        }
        t.ComputeColumnStats(-1);
        ASSERT_EQ(t.ColCount, 2);
        ExpectColumnsAsAddedOneByOne(t, strict ? "strict rule" : "comma text");
    }
}

} // namespace
