#include "core/workers.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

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
        std::vector<std::vector<float>> values;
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

} // namespace
