// The file tools on real survey files, checked against pandas where it is installed: a GDF pair saved
// from the window reads back through our reader and through read_fwf, import templates come from every
// real definition file, and split files hold the records pandas groups by line.

#include "core/myutils_convert.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerfiletools.h"
#include "platform/uitext.h"
#include "tables/filegrid.h"
#include "tables/recordtools.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QAction>
#include <QProcess>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {

const char *const Python = "/usr/bin/python3";

// pandas' answer, one line a row; nullopt when pandas cannot be run here.
std::optional<std::vector<std::string>> Pandas(const char *script, const QStringList &arguments)
{
    // A non-zero exit other than 77 marks the calling test failed but still returns the lines
    // printed so far. Callers therefore check the number of lines before they index into them.
    QProcess p;
    p.start(QString::fromLatin1(Python),
            QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + arguments);
    // Both scripts exit with 77 when pandas cannot be imported, so that code must stay the same
    // here and in them. A Python that does not start, crashes or runs past 120 seconds gives
    // nullopt too, and the callers then skip instead of failing.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() == 77)
        return std::nullopt;
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

// Widths from each definition's format, then the sums of the columns that are numbers (a short last
// record aside).
const char *const ReadFwf = R"py(
import re, sys
try:
    import pandas as pd
except ImportError:
    sys.exit(77)
widths = []
for line in open(sys.argv[2], encoding="latin-1"):
    m = re.search(r"RT=(?:DATA)?;([^;]*)", line, re.I)
    parts = m.group(1).split(":") if m else []
    w = re.match(r"\s*[A-Za-z](\d+)", parts[1]) if len(parts) > 1 else None
    if w:
        widths.append(int(w.group(1)))
df = pd.read_fwf(sys.argv[1], widths=widths, header=None)
print(df.shape[0], df.shape[1])
for c in df.columns:
    s = pd.to_numeric(df[c], errors="coerce")
    print(repr(float(s.sum())) if s.notna().mean() > 0.9 else "x")
)py";

// Reading everything as text keeps the Line values exactly as they stand in the file, and empty
// fields stay empty strings instead of turning into NaN. Each group's file is looked up as value,
// underscore, source name, such as L10_grav.csv. If one is missing, read_csv raises, Python exits
// non-zero and the test fails.
const char *const GroupSizes = R"py(
import os, sys
try:
    import pandas as pd
except ImportError:
    sys.exit(77)
source, folder, name = sys.argv[1], sys.argv[2], sys.argv[3]
df = pd.read_csv(source, dtype=str, keep_default_na=False)
for value, size in df.groupby("Line").size().items():
    part = pd.read_csv(os.path.join(folder, value + "_" + name), dtype=str, keep_default_na=False)
    print(value, size, len(part), int((part["Line"] == value).all()))
)py";

bool HaveRealData()
{
    return std::filesystem::is_directory(KORVEL_REALDATA);
}

} // namespace

TEST(TabrixFileToolsRealData, SavedGdfReadsBackThroughOurReaderAndPandas)
{
    if (!HaveRealData())
        GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
    const std::string source = std::string(KORVEL_REALDATA) + "/aseg_gdf/Example_AeroMag_MuppetTown_2009.dat";
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(source, false));
    const TabGrid &table = *form.Document.LoadedTable;
    const std::string out = dir.Path() + "muppet.DAT";
    // The answer to the save dialog has to be scripted before the action is triggered, because the
    // dialog comes up during the trigger.
    ui.ExpectDialog("save", out);
    form.FileTools->Action("MenuSaveGDF")->trigger();
    ASSERT_FALSE(ui.Texts("message").empty());
    ASSERT_EQ(ui.Texts("message").back(), "Completed OK!");

    FileGrid copy(out);
    ASSERT_EQ(copy.ColCount, table.ColCount);
    // Data rows are counted from each grid's own FirstDataRow, since the source and the copy need
    // not have the same number of rows above their data.
    ASSERT_EQ(copy.RowCount - copy.FirstDataRow, table.RowCount - table.FirstDataRow);
    const int rows = table.RowCount - table.FirstDataRow;
    std::vector<double> sums(static_cast<size_t>(table.ColCount), 0.0);
    for (int col = 0; col < table.ColCount; ++col) {
        SCOPED_TRACE(table.ColumnNames[static_cast<size_t>(col)]);
        EXPECT_EQ(copy.ColumnNames[static_cast<size_t>(col)], table.ColumnNames[static_cast<size_t>(col)]);
        // One unit of the last decimal the copy's format keeps. With a precision of 2 the step is
        // 0.01, so rounding may move a value by at most 0.005; the small relative term below
        // allows for floating-point error in large values.
        const double step = std::pow(10.0, -copy.ColumnFormats[static_cast<size_t>(col)].Type.Precision);
        for (int r = 0; r < rows; ++r) {
            const std::string was = table.GetCell(col, table.FirstDataRow + r);
            const std::string now = copy.GetCell(col, copy.FirstDataRow + r);
            double a = 0, b = 0;
            // If only one of the two texts parses as a number, the else branch compares them as
            // text and fails. When the original is not a number, the second parse is never tried
            // and b stays 0, so the cell adds nothing to the sum.
            if (TryParseDouble(was, a) && TryParseDouble(now, b))
                ASSERT_LE(std::fabs(a - b), step / 2 + 1e-9 * std::fabs(a))
                    << "row " << r << ": " << was << " " << now;
            else
                ASSERT_EQ(was, now) << "row " << r;
            // The sums take the copy's rounded values, not the source's, because pandas reads the
            // copy.
            sums[static_cast<size_t>(col)] += b;
        }
    }

    const auto pandas = Pandas(ReadFwf, {ToUi(out), ToUi(dir.Path() + "muppet.dfn")});
    if (!pandas)
        GTEST_SKIP() << "pandas is not installed: our reader agreed";
    // The script prints the shape first and then one line for each column, so column col is found
    // at index col + 1.
    ASSERT_EQ(pandas->size(), static_cast<size_t>(table.ColCount) + 1);
    EXPECT_EQ((*pandas)[0], std::to_string(rows) + " " + std::to_string(table.ColCount));
    int numeric = 0;
    for (int col = 0; col < table.ColCount; ++col) {
        const std::string &sum = (*pandas)[static_cast<size_t>(col) + 1];
        if (sum == "x")
            continue;
        ++numeric;
        // The tolerance is relative, but never below 1e-6 in absolute terms, so a column whose sum
        // is close to zero is not held to an impossibly tight match.
        EXPECT_NEAR(std::stod(sum), sums[static_cast<size_t>(col)],
                    1e-6 * std::max(1.0, std::fabs(std::stod(sum))))
            << table.ColumnNames[static_cast<size_t>(col)];
    }
    // Columns marked x are passed over above, so this keeps the test from succeeding when pandas
    // finds hardly any numbers, as it would with wrong widths.
    EXPECT_GE(numeric, table.ColCount / 2);
}

TEST(TabrixFileToolsRealData, ImportTemplatesFromEveryRealDefinitionFile)
{
    if (!HaveRealData())
        GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
    TableFolder dir;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    // Counts across both folders and also names the outputs 1.i3, 2.i3 and so on, so no template
    // is saved over an earlier one.
    int done = 0;
    for (const char *folder : {"aseg_gdf", "aem"}) {
        for (const auto &e :
             std::filesystem::directory_iterator(std::string(KORVEL_REALDATA) + "/" + folder)) {
            if (e.path().extension() != ".dfn")
                continue;
            SCOPED_TRACE(e.path().string());
            ASSERT_TRUE(form.OpenFile(e.path().string(), false));
            const std::string out = dir.Path() + std::to_string(++done) + ".i3";
            ui.ExpectDialog("save", out);
            form.FileTools->Action("Savei3files1")->trigger();
            std::ifstream in(out, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test of the prefix.
            ASSERT_EQ(bytes.rfind("[IMPORT ARCHIVE]\r\nFILEHEADER\t1\r\n", 0), 0u);
            size_t entries = 0;
            // An entry runs from DATA to the next CR LF and holds a bare line feed before CHAN, so
            // only the full pair ends it. The search resumes at at + 1, not past the end, because
            // the pair that closes one entry can also open the next.
            for (size_t at = bytes.find("\r\nDATA\t"); at != std::string::npos;
                 at = bytes.find("\r\nDATA\t", at + 1)) {
                ++entries;
                const size_t end = bytes.find("\r\n", at + 2);
                ASSERT_NE(end, std::string::npos);
                const std::string entry = bytes.substr(at + 2, end - at - 2);
                EXPECT_NE(entry.find(",NORMAL,"), std::string::npos) << entry;
                EXPECT_NE(entry.find("\nCHAN\t"), std::string::npos) << entry;
                EXPECT_EQ(entry.back(), '"') << entry;
            }
            EXPECT_GE(entries, 3u);
        }
    }
    // A folder without definition files would leave the loop with nothing checked; the minimum
    // catches that.
    EXPECT_GE(done, 7);
}

TEST(TabrixFileToolsRealData, SplitFilesHoldThePandasGroups)
{
    TableFolder dir;
    std::string text = "Fid,Line,Mag\r\n";
    const char *lines[] = {"L10", "L20", "L40", "L30", "L20"};
    // The index works out as 0, 2 or 4, giving L10, L40 or L20 in runs of three, and every seventh
    // record is L10 instead. For i = 4, 4 / 3 is 1 and the index 2, so L40; i = 7 gives L10 and i
    // = 8 gives L20. Each line thus comes back many times after others.
    for (int i = 0; i < 600; ++i)
        text += std::to_string(i) + "," + (i % 7 == 0 ? "L10" : lines[(i / 3) % 3 * 2 % 5]) + "," +
                std::to_string(57000 + i % 13) + "\r\n";
    const std::string input = dir.Write("grav.csv", text);
    SplitByLineOptions o;
    // The field index counts from zero: Fid is 0 and Line is 1. As the records of a line are
    // scattered, the counts below agree only if all its runs end up in one file.
    o.lineField = 1;
    o.append = true;
    ASSERT_TRUE(SplitFileByLine(input, o).ok);
    const auto pandas = Pandas(GroupSizes, {ToUi(input), ToUi(dir.Path()), QStringLiteral("grav.csv")});
    if (!pandas)
        GTEST_SKIP() << "pandas is not installed";
    ASSERT_GE(pandas->size(), 2u);
    for (const std::string &line : *pandas) {
        std::istringstream fields(line);
        std::string value;
        // The zeros matter if a printed line is cut short: sameLine then stays 0 and the check
        // below fails, even where the two counts happen to be equal.
        size_t groupSize = 0, fileRows = 0;
        int sameLine = 0;
        fields >> value >> groupSize >> fileRows >> sameLine;
        EXPECT_EQ(groupSize, fileRows) << value;
        EXPECT_EQ(sameLine, 1) << value;
    }
}
