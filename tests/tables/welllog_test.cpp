// Borehole-log tools: the grade formula and its calibration, the velocity, reflectance and grade
// columns, LAS files written from tables and read back, and log-resistivity model lines.

#include "tables/filegrid.h"
#include "tables/stringgrid.h"
#include "tables/welllog.h"

#include "platform/uitext.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"
#include "tests/tables/tablefiles.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

std::string RealLas(const std::string &name)
{
    return std::string(KORVEL_REALDATA) + "/las/" + name;
}

// Every data cell of the table from its first data row, as numbers by column.
std::vector<std::vector<double>> Values(const FileGrid &table)
{
    std::vector<std::vector<double>> out(static_cast<size_t>(table.ColCount));
    for (int row = table.FirstDataRow; row < table.RowCount; ++row)
        for (int c = 0; c < table.ColCount; ++c)
            out[static_cast<size_t>(c)].push_back(table.GetCellDouble(c, row));
    return out;
}

std::vector<std::string> Names(const FileGrid &table)
{
    std::vector<std::string> names;
    for (int c = 0; c < table.ColCount; ++c)
        names.push_back(table.GetCell(c, table.HeaderRow));
    return names;
}

// A log of the two layers: depth in 0.1 m steps, slowness, density and velocity; the lower layer from
// row boundary on (data rows counted from 0).
std::string TwoLayerLog(int rows, int boundary, double v1, double d1, double v2, double d2,
                        int missingRow = -1)
{
    std::string text = "Depth,DT,RHOB,Vel\n";
    for (int i = 0; i < rows; ++i) {
        const bool lower = i >= boundary;
        const double v = lower ? v2 : v1, d = lower ? d2 : d1;
        std::ostringstream line;
        line << i * 0.1 << "," << 1e6 / v << ","
             << (i == missingRow ? std::string("-99999") : std::to_string(d)) << "," << v << "\n";
        text += line.str();
    }
    return text;
}

} // namespace

TEST(GammaFormula, DefaultsDeriveTheFactorsAndTheFormulaTexts)
{
    GammaTexts texts = DefaultGammaTexts();
    DeriveGammaFactors(texts);
    EXPECT_EQ(texts[GammaHoleFactor], "0.95302");
    EXPECT_EQ(texts[GammaRodFactor], "1.28633");
    EXPECT_EQ(GammaFormulaText(texts),
              "({Gamma}* 4.749E-05 ) / (1-{Gamma}* 1.575E-05 ) * 0.95302 * 1.28633 * 1.16");
    EXPECT_EQ(GammaFormulaIni(texts),
              (std::vector<std::string>{"[Formula]", "eU3O8=" + GammaFormulaText(texts)}));

    // A factor whose inputs are not all numbers keeps the text it had.
    texts[GammaHoleSize] = "wide";
    texts[GammaRodSize] = "";
    DeriveGammaFactors(texts);
    EXPECT_EQ(texts[GammaHoleFactor], "0.95302");
    EXPECT_EQ(texts[GammaRodFactor], "1.28633");
}

TEST(GammaFormula, GradesOfCountRates)
{
    struct Case {
        const char *what;
        GammaParameter changed;
        const char *text;
        double rate;
        const char *grade;
    };
    const Case cases[] = {
        {"defaults", GammaKFactor, "4.749E-05", 300, " 0.020"},
        {"above the dead-time limit", GammaKFactor, "4.749E-05", 70000, "100.000"},
        {"at the limit", GammaDeadTime, "0.001", 1000, "100.000"},
        {"a grade above 100 is 100", GammaKFactor, "1", 5000, "100.000"},
        {"a missing K factor", GammaKFactor, "-99999", 300, " 0.000"},
        {"a K factor of text", GammaKFactor, "abc", 300, " 0.000"},
        {"a missing dead time", GammaDeadTime, "", 300, " 0.000"},
        {"a missing density factor", GammaDensityFactor, "x", 300, " 0.000"},
        {"a missing rate", GammaKFactor, "4.749E-05", -99999, " 0.000"},
        // Without a dead time there is no limit.
        {"a dead time of 0", GammaDeadTime, "0", 300, " 0.020"},
        // A rate just below zero is a grade of no sign; further below, a negative grade.
        {"a rate of -1", GammaKFactor, "4.749E-05", -1, " 0.000"},
        {"a rate of -300", GammaKFactor, "4.749E-05", -300, "-0.020"},
        // Zero has no sign, whichever the rate's text carried.
        {"a rate of 0", GammaKFactor, "4.749E-05", 0.0, " 0.000"},
        {"a rate of -0", GammaKFactor, "4.749E-05", -0.0, " 0.000"},
    };
    for (const Case &c : cases) {
        GammaTexts texts = DefaultGammaTexts();
        texts[c.changed] = c.text;
        DeriveGammaFactors(texts);
        EXPECT_EQ(GradeText(GammaGrade(c.rate, texts)), c.grade) << c.what;
    }
    // The grade keeps the digits of a double: a rate just under the limit is not rounded up to it.
    GammaTexts texts = DefaultGammaTexts();
    DeriveGammaFactors(texts);
    const double grade = GammaGrade(12345, texts);
    EXPECT_NEAR(grade, 12345 * 4.749e-5 / (1 - 12345 * 1.575e-5) * 0.95302 * 1.28633 * 1.16, 1e-12);
}

TEST(GammaFormula, CalibrationRoundTripInFormOrder)
{
    GammaTexts texts = DefaultGammaTexts();
    DeriveGammaFactors(texts);
    const std::vector<std::string> lines = CalibrationLines(texts);
    const std::vector<std::string> keys = {"KFactor",       "DeadTime",      "RodCorr_Slope",    "RodSize",
                                           "RoddCorr_Yint", "HSCorrF_C",     "HoleSize",         "HSCorrF_B",
                                           "HSCorrFactor",  "RodCorrFactor", "DensityCorrFactor"};
    ASSERT_EQ(lines.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), keys[i]);
    EXPECT_EQ(lines[0], "KFactor=4.749E-05");

    GammaTexts other = DefaultGammaTexts();
    EXPECT_TRUE(ApplyCalibrationLines(lines, other));
    EXPECT_EQ(other, texts);

    // Unknown keys and empty values change nothing; keys are found whatever their case; a line end
    // from a file written elsewhere is no part of the value.
    GammaTexts edited = texts;
    EXPECT_TRUE(ApplyCalibrationLines({"Unknown=5", "holesize=96\r", "KFactor=", "DeadTime"}, edited));
    EXPECT_EQ(edited[GammaHoleSize], "96");
    EXPECT_EQ(edited[GammaKFactor], texts[GammaKFactor]);
    EXPECT_EQ(edited[GammaDeadTime], texts[GammaDeadTime]);
    EXPECT_FALSE(ApplyCalibrationLines({"Unknown=5"}, edited));
}

TEST(WellLogColumns, VelocityFromSlowness)
{
    TableFolder folder;
    FileGrid table(folder.Write("log.csv", "Depth,DT\n1,250\n2,0\n3,\n4,-99999\n5,abc\n6,1000\n"));
    const LogColumn metres = VelocityColumn(table, 1, false);
    EXPECT_EQ(metres.header, "Vel.ms");
    EXPECT_EQ(metres.cells, (std::vector<std::string>{"4000.00", "-99999.99", "-99999.99", "-99999.99",
                                                      "-99999.99", "1000.00"}));
    const LogColumn feet = VelocityColumn(table, 1, true);
    EXPECT_EQ(feet.cells.front(), "1219.20");
    EXPECT_EQ(FindColumn(table, "vel.MS"), -1);
    AppendColumn(table, metres);
    EXPECT_EQ(FindColumn(table, "vel.MS"), 2);
}

TEST(WellLogColumns, ReflectanceOfTwoLayersAtTheBoundary)
{
    TableFolder folder;
    const double v1 = 2000, d1 = 2.2, v2 = 3500, d2 = 2.6;
    FileGrid table(folder.Write("log.csv", TwoLayerLog(60, 30, v1, d1, v2, d2)));
    int k = 0;
    const LogColumn refl = ReflectanceColumn(table, 3, 2, 0.5, "0.5", &k);
    EXPECT_EQ(refl.header, "Refl_0.5.na");
    ASSERT_EQ(k, 5);
    ASSERT_EQ(refl.cells.size(), 60u);
    const double zu = v1 * d1, zd = v2 * d2;
    // The window below a row starts at the row itself: the boundary row sees only the lower layer
    // below, the row above it one row of it.
    EXPECT_NEAR(std::stod(refl.cells[30]), (zd - zu) / (zd + zu), 1e-5);
    const double mixed = (4 * v1 + v2) / 5 * ((4 * d1 + d2) / 5);
    EXPECT_NEAR(std::stod(refl.cells[26]), (mixed - zu) / (mixed + zu), 1e-5);
    EXPECT_NEAR(std::stod(refl.cells[20]), 0, 1e-9);
    EXPECT_NEAR(std::stod(refl.cells[35]), 0, 1e-9);
    // Width 7, 5 decimals.
    EXPECT_EQ(refl.cells[20].size(), 7u);
    // The k rows at each end of the valid block have no full window.
    for (int r : {0, 4, 55, 59})
        EXPECT_EQ(refl.cells[static_cast<size_t>(r)], "-99999.99") << r;
    EXPECT_NE(refl.cells[5], "-99999.99");
    EXPECT_NE(refl.cells[54], "-99999.99");

    // Near the top of the block too the window below a row holds the k rows from it down: with the
    // boundary at row 7, row 5's lower window is rows 5 to 9, two of the upper layer and three of the
    // lower, not rows further down.
    FileGrid early(folder.Write("early.csv", TwoLayerLog(60, 7, v1, d1, v2, d2)));
    const LogColumn top = ReflectanceColumn(early, 3, 2, 0.5, "0.5");
    const double lower = (2 * v1 + 3 * v2) / 5 * ((2 * d1 + 3 * d2) / 5);
    EXPECT_NEAR(std::stod(top.cells[5]), (lower - zu) / (lower + zu), 1e-5);
    EXPECT_NEAR(std::stod(top.cells[7]), (zd - zu) / (zd + zu), 1e-5);

    // Equal impedances below zero make a coefficient of -0.0: written as zero, without a sign.
    FileGrid negative(folder.Write("negative.csv", TwoLayerLog(20, 10, -2000, 2.2, -2000, 2.2)));
    EXPECT_EQ(ReflectanceColumn(negative, 3, 2, 0.5, "0.5").cells[10], "0.00000");
}

TEST(WellLogColumns, ReflectanceOnlyInsideTheValidBlock)
{
    TableFolder folder;
    // A missing density at data row 25 ends the block that holds the middle row (table row 20, data
    // row 19) below: data rows 0 to 24.
    FileGrid table(folder.Write("log.csv", TwoLayerLog(40, 30, 2000, 2.2, 3500, 2.6, 25)));
    const LogColumn refl = ReflectanceColumn(table, 3, 2, 0.5, "0.5");
    for (size_t r = 0; r < refl.cells.size(); ++r) {
        const bool inside = r >= 5 && r <= 24 - 5;
        EXPECT_EQ(refl.cells[r] != "-99999.99", inside) << r;
    }
    // Fewer than 2k + 1 valid rows: nulls only.
    FileGrid shortLog(folder.Write("short.csv", TwoLayerLog(10, 5, 2000, 2.2, 3500, 2.6)));
    for (const std::string &cell : ReflectanceColumn(shortLog, 3, 2, 0.5, "0.5").cells)
        EXPECT_EQ(cell, "-99999.99");
    // No depth steps at all: no window.
    FileGrid flat(folder.Write("flat.csv", "Depth,DT,RHOB,Vel\nx,1,2,3\ny,1,2,3\n"));
    int k = -1;
    ReflectanceColumn(flat, 3, 2, 0.5, "0.5", &k);
    EXPECT_EQ(k, 0);
}

TEST(WellLogColumns, GradeColumnAndTextColumns)
{
    TableFolder folder;
    FileGrid table(folder.Write("gamma.csv", "Depth,GR,Name\n1,300,a\n2,70000,b\n3,,c\n4,-0.000,d\n"));
    GammaTexts texts = DefaultGammaTexts();
    DeriveGammaFactors(texts);
    const LogColumn grades = GradeColumn(table, 1, texts);
    EXPECT_EQ(grades.header, "eU3O8.%");
    EXPECT_EQ(grades.cells, (std::vector<std::string>{" 0.020", "100.000", "-99999.990", " 0.000"}));
    EXPECT_EQ(NumericCells(table, 1), 3u);
    EXPECT_EQ(NumericCells(table, 2), 0u);
}

TEST(WellLogColumns, AppendedColumnsStandInTheirColumnOnEveryRow)
{
    TableFolder folder;
    // The second data row is short: its new cell must not land in its missing third cell.
    FileGrid table(folder.Write("t.csv", "A,B,C\n1,2,3\n4\n7,8,9\n"));
    AppendColumn(table, {"New", {"x", "y", "z"}});
    EXPECT_EQ(table.ColCount, 4);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"A", "B", "C", "New"}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(table.GetCell(3, row), std::string(1, "xyz"[row - 1])) << row;
    EXPECT_EQ(table.GetCell(1, 2), "");
    // The raw lines carry the column too, so a new parse finds it where it is.
    table.ParseTable();
    EXPECT_EQ(table.GetCell(3, 2), "y");
    EXPECT_EQ(table.GetCell(3, 0), "New");

    // A LAS table keeps its units row and its blank-separated lines.
    if (!std::filesystem::exists(RealLas("sample_2.0.las")))
        GTEST_SKIP() << "no real-data file " << RealLas("sample_2.0.las");
    ScriptedInteraction ui;
    FileGrid las(RealLas("sample_2.0.las"));
    const int cols = las.ColCount;
    const LogColumn velocity = VelocityColumn(las, 1, false);
    AppendColumn(las, velocity);
    EXPECT_EQ(las.GetCell(cols, 0), "Vel.ms");
    EXPECT_EQ(las.GetCell(cols, 1), "");
    EXPECT_EQ(las.GetCell(cols, 2), velocity.cells.front());
    EXPECT_EQ(las.GetCell(0, 2), "1670.000");
}

TEST(LasFiles, SampleReloadsWithTheSameCurvesAndValues)
{
    const std::string source = RealLas("sample_2.0.las");
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no real-data file " << source;
    ScriptedInteraction ui;
    FileGrid table(source);
    TempFolder folder;
    const std::string out = folder / "saved.las";
    std::string reason;
    ASSERT_TRUE(WriteLasFile(table, out, reason)) << reason;
    const std::string text = ReadBytes(out);
    // The version and well sections stay; every curve line has its mnemonic, point and unit.
    EXPECT_NE(text.find("~VERSION INFORMATION"), std::string::npos);
    EXPECT_NE(text.find("~WELL INFORMATION"), std::string::npos);
    EXPECT_NE(text.find("DT.US/M                  : DT\r\n"), std::string::npos);
    EXPECT_NE(text.find("#" + std::string(60, '-') + "\r\n~A DEPT    DT    "), std::string::npos);

    FileGrid reloaded(out);
    EXPECT_EQ(Names(reloaded), Names(table));
    for (int c = 0; c < table.ColCount; ++c)
        EXPECT_EQ(reloaded.GetCell(c, 1), table.GetCell(c, 1)) << "unit of " << c;
    EXPECT_EQ(Values(reloaded), Values(table));

    // pandas reads the "~A" block to the same numbers.
    const std::string script = R"py(
import sys, pandas as pd
lines = open(sys.argv[1]).read().splitlines()
start = next(i for i, l in enumerate(lines) if l.startswith('~A')) + 1
frame = pd.read_csv(sys.argv[1], sep=r'\s+', skiprows=start, header=None)
print(frame.shape[0], frame.shape[1], repr(float(frame.values.sum())))
)py";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QLatin1String(script), ToUi(out)});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        GTEST_SKIP() << "no python3 with pandas: " << python.readAllStandardError().toStdString();
    std::istringstream figures(python.readAllStandardOutput().toStdString());
    size_t rows = 0, cols = 0;
    double sum = 0;
    figures >> rows >> cols >> sum;
    const auto values = Values(table);
    double ours = 0;
    for (const auto &column : values)
        for (double v : column)
            ours += v;
    EXPECT_EQ(rows, values.front().size());
    EXPECT_EQ(cols, values.size());
    EXPECT_NEAR(sum, ours, std::fabs(ours) * 1e-12);
}

TEST(LasFiles, WrappedFileIsWrittenOneLinePerDepth)
{
    const std::string source = RealLas("sample_wrapped_v12.las");
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no real-data file " << source;
    ScriptedInteraction ui;
    FileGrid table(source);
    ASSERT_GT(table.RowCount, 2);
    TempFolder folder;
    std::string reason;
    ASSERT_TRUE(WriteLasFile(table, folder / "unwrapped.las", reason)) << reason;
    FileGrid reloaded(folder / "unwrapped.las");
    EXPECT_EQ(Names(reloaded), Names(table));
    EXPECT_EQ(Values(reloaded), Values(table));
}

TEST(LasFiles, TableWithoutCurveSectionGetsAHeaderOfItsOwn)
{
    TableFolder folder;
    ScriptedInteraction ui;
    // Column names with their unit after a point, a colon in a name, an empty cell.
    FileGrid table(folder.Write("log.csv", "Depth,GR,Vel.ms,Refl_5.0.na,A:B\n"
                                           "10.0,55.5,4000.00,0.10000,1\n"
                                           "10.1,,4100.00,0.20000,2\n"));
    const std::string out = folder.Path() + "log.las";
    std::string reason;
    ASSERT_TRUE(WriteLasFile(table, out, reason)) << reason;
    const std::string text = ReadBytes(out);
    EXPECT_EQ(text.rfind("~Version Information\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("~Well Information"), std::string::npos);
    EXPECT_NE(text.find("NULL."), std::string::npos);
    EXPECT_NE(text.find("~Curve Information\r\n"), std::string::npos);
    EXPECT_NE(text.find("Vel.ms                   : Vel.ms\r\n"), std::string::npos);
    EXPECT_NE(text.find("Refl_5_0.na              : Refl_5.0.na\r\n"), std::string::npos);
    EXPECT_NE(text.find("A_B.                     : A:B\r\n"), std::string::npos);

    FileGrid reloaded(out);
    ASSERT_TRUE(reloaded.IsLas);
    EXPECT_EQ(Names(reloaded), (std::vector<std::string>{"Depth", "GR", "Vel", "Refl_5_0", "A_B"}));
    EXPECT_EQ(reloaded.GetCell(2, 1), "ms");
    // The empty cell is written as the null value, so the values after it keep their curves.
    ASSERT_EQ(reloaded.RowCount, 4);
    EXPECT_EQ(reloaded.GetCell(1, 3), "-99999.99");
    EXPECT_EQ(reloaded.GetCell(2, 3), "4100.00");
    EXPECT_FLOAT_EQ(reloaded.Null, -99999.99f);

    // A folder that does not exist: the reason, and nothing written.
    EXPECT_FALSE(WriteLasFile(table, folder.Path() + "no/such/log.las", reason));
    EXPECT_FALSE(reason.empty());
}

TEST(LogResistivity, LinesOfConductivities)
{
    struct Case {
        const char *cell;
        const char *line;
    };
    const Case cases[] = {
        {"0.01", " 2.00000E+00"},   {"0", " 1.00000E+05"},   {"", " 1.00000E+05"},     {"1", " 0.00000E+00"},
        {"-99999", " 1.00000E+05"}, {"Con", " 1.00000E+05"}, {"-0.5", " 1.00000E+05"}, {"2", " -3.01030E-01"},
    };
    StringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        grid.SetCell(0, static_cast<int>(i), cases[i].cell);
    size_t negatives = 0;
    const std::vector<std::string> lines = LogResistivityLines(grid, &negatives);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], cases[i].line) << cases[i].cell;
    EXPECT_EQ(negatives, 1u);
}
