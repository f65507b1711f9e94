// The table viewer's decisions without a window: the large-file question, the opening argument, the
// generated column names, the roles found by the names, the file-type rules, label rows, the delimiter
// guess of pasted text, file records, font zoom limits and data bars.

#include "tables/filegrid.h"
#include "tables/viewerrules.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

// Both limits are exclusive: exactly 50000000 bytes load without a question, and exactly 120000000
// are asked about but not loaded directly.
TEST(ViewerRules, LargeFileGuardAsksAboveFiftyMillionAndGoesDirectAboveHundredTwenty)
{
    struct Case {
        int64_t bytes;
        bool ask;
        bool direct;
    };
    for (const Case &c : {Case{0, false, false}, Case{50000000, false, false}, Case{50000001, true, false},
                          Case{120000000, true, false}, Case{120000001, true, true}}) {
        SCOPED_TRACE(c.bytes);
        const LargeFileQuestion q = LargeFileGuard(c.bytes, "S");
        EXPECT_EQ(q.ask, c.ask);
        EXPECT_EQ(q.direct, c.direct);
        if (c.ask) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. The size text is passed in ready-made and appears unchanged.
            EXPECT_EQ(q.text.rfind("File size is: S\nDo you want to load Large File?\n\n\t'Yes' - Load file"
                                   "\n\t'No'  - Load first 10 lines only\n\t'Cancel' - Do not load",
                                   0),
                      0u);
            // The remark about direct loading has to appear exactly when the direct flag is set,
            // so that the question and the flag agree.
            EXPECT_EQ(q.text.find("loading will be direct!") != std::string::npos, c.direct);
        }
    }
}

// A text counts as a file only if the file exists; the missing path alone gives Nothing. With
// /Header after it the same path is read as the option. An option must be complete, so /clipboardx
// is not taken for /clipboard.
TEST(ViewerRules, ArgumentsAreFilesOrOptionsInAnyCase)
{
    TableFolder folder;
    const std::string file = folder.Write("a.csv", "x,y\n1,2\n");
    struct Case {
        std::string text;
        ViewerArgument kind;
    };
    for (const Case &c : {Case{file, ViewerArgument::File}, Case{"/header", ViewerArgument::HeaderOnly},
                          Case{"/HEADER", ViewerArgument::HeaderOnly},
                          Case{folder.Path() + "missing.csv /Header", ViewerArgument::HeaderOnly},
                          Case{"/Clipboard", ViewerArgument::Clipboard}, Case{"/LAST", ViewerArgument::Last},
                          Case{"/clipboardx", ViewerArgument::Nothing}, Case{"", ViewerArgument::Nothing},
                          Case{folder.Path() + "missing.csv", ViewerArgument::Nothing}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClassifyArgument(c.text), c.kind);
    }
    EXPECT_EQ(CommandLineText({}), "");
    EXPECT_EQ(CommandLineText({"/a b.csv"}), "/a b.csv");
    // The arguments are joined by single blanks, so a path that arrived split at its blanks is
    // whole again.
    EXPECT_EQ(CommandLineText({"/a", "b.csv"}), "/a b.csv");
}

// The numbers are padded with zeros to the digits of the column count plus one: 3 columns give two
// digits, 12 give three and 100 give four. All names of one table are thus equally long, and their
// order as text is the column order.
TEST(ViewerRules, GeneratedNamesHaveOneDigitMoreThanTheColumnCount)
{
    EXPECT_EQ(GeneratedColumnNames(3), (std::vector<std::string>{"Column: 01", "Column: 02", "Column: 03"}));
    const auto twelve = GeneratedColumnNames(12);
    ASSERT_EQ(twelve.size(), 12u);
    EXPECT_EQ(twelve.front(), "Column: 001");
    EXPECT_EQ(twelve.back(), "Column: 012");
    EXPECT_EQ(GeneratedColumnNames(9).back(), "Column: 09");
    EXPECT_EQ(GeneratedColumnNames(100).back(), "Column: 0100");
    EXPECT_TRUE(GeneratedColumnNames(0).empty());
}

// Name pairs are tried in turn, and the search ends at the first try that finds either half. In
// Index,Value,Y the third try finds Y, so Index, which the fourth would take for x, stays unused.
// The last header reaches try 5 with no pair at all, so a tried number of 5 does not prove a find.
// Line, link and command are found apart from the pair.
TEST(ViewerRules, RolesComeFromTheFirstPairOfNamesFound)
{
    struct Case {
        std::string header;
        int x, y, line, link, command, pair;
    };
    const Case cases[] = {
        {"Easting,Northing,Line", 0, 1, 2, -1, -1, 1},
        {"Fid,UTM_East,UTM_North", 1, 2, -1, -1, -1, 2},
        {"X_Coord,Y_Coord,Value", 0, 1, -1, -1, -1, 3},
        {"Index,Key", 0, 1, -1, -1, -1, 4},
        {"Lat,Lon", 1, 0, -1, -1, -1, 5},
        {"Index,Value,Y", -1, 2, -1, -1, -1, 3},        // only Y at try 3: the search stops there
        {"Easting,Value,Height", 0, -1, -1, -1, -1, 1}, // east without north ends the search too
        {"Name,Link,Cmd,FlightLine", -1, -1, 3, 1, 2, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        TableFolder folder;
        // The table is read from a real file here, and each case has its own folder, so no case
        // sees the file of another.
        FileGrid table(folder.Write("t.csv", c.header + "\n1,2,3,4\n"));
        const ColumnRoles roles = DetectColumnRoles(table);
        EXPECT_EQ(roles.x, c.x);
        EXPECT_EQ(roles.y, c.y);
        EXPECT_EQ(roles.line, c.line);
        EXPECT_EQ(roles.link, c.link);
        EXPECT_EQ(roles.command, c.command);
        EXPECT_EQ(roles.pairTried, c.pair);
    }
}

// Rules may look at the name and not just the extension: the SHRED file ends in .csv, and its mark
// must be in capitals. The folder /logs/ has no effect on a.csv, while catalog.csv gets the
// Logging rule by its own name.
TEST(ViewerRules, FileTypesChooseTheirAction)
{
    struct Case {
        const char *name;
        FileTypeRule rule;
    };
    for (const Case &c :
         {Case{"/d/a.WOR", FileTypeRule::Workspace}, Case{"/d/a.bi^", FileTypeRule::Testing},
          Case{"/d/L1.fullwave_SHRED.csv", FileTypeRule::Shred},
          Case{"/d/L1.fullwave_shred.csv", FileTypeRule::None}, Case{"/d/m.out", FileTypeRule::Out},
          Case{"/d/L100.CDI", FileTypeRule::Cdi}, Case{"/d/catalog.csv", FileTypeRule::Logging},
          Case{"/logs/a.csv", FileTypeRule::None}, Case{"/d/a.des", FileTypeRule::Description},
          Case{"/d/a.hst", FileTypeRule::Histogram}, Case{"/d/a.lst", FileTypeRule::FileList},
          Case{"/d/a.csv", FileTypeRule::None}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RuleForFile(c.name), c.rule);
    }
}

// First data must end up below the label row. A label at or above the previous header pulls it to
// label + 1: label 1 with previous header 3 turns 5 into 2. Otherwise it stays, unless it is not
// below the label, as with 5 and 5, which gives 6.
TEST(ViewerRules, LabelRowMovedUpPullsFirstDataAlong)
{
    struct Case {
        int label, firstData, previousHeader, wantFirstData;
    };
    for (const Case &c : {Case{1, 5, 3, 2},    // label moved up: first data follows it
                          Case{4, 5, 0, 5},    // label moved down, first data still below it
                          Case{5, 5, 0, 6},    // first data not below the label: pushed down
                          Case{0, 1, 0, 1},    // no label row
                          Case{2, 1, 2, 3}}) { // moved up (2 <= 2), first data above: still pushed
        SCOPED_TRACE(testing::Message() << c.label << "," << c.firstData << "," << c.previousHeader);
        const LabelRows rows = AdjustLabelRows(c.label, c.firstData, c.previousHeader);
        EXPECT_EQ(rows.label, c.label);
        EXPECT_EQ(rows.firstData, c.wantFirstData);
    }
}

TEST(ViewerRules, PastedTextWithoutACommaInItsFirstHundredCharactersIsTabDelimited)
{
    EXPECT_TRUE(GuessTabDelimited("a\tb\r\n1\t2"));
    EXPECT_FALSE(GuessTabDelimited("a,b"));
    // The comma is the hundredth character and still counts; one place further on it is no longer
    // seen. A tab is not needed for a yes, so empty text counts as tab-delimited as well.
    EXPECT_FALSE(GuessTabDelimited(std::string(99, 'a') + ","));
    EXPECT_TRUE(GuessTabDelimited(std::string(100, 'a') + ","));
    EXPECT_TRUE(GuessTabDelimited(""));
}

TEST(ViewerRules, FileRecordsListEveryPathUnderTheHeader)
{
    TableFolder folder;
    const std::string a = folder.Write("one.csv", "12345");
    const std::string b = folder.Write("two words.txt", "");
    const std::string text = FileRecordsText({a, b});
    const auto lines = SplitDelimited(text, "\n");
    // The header and two records each end in a line break, so splitting leaves a fourth, empty
    // piece. Splitting at the line feed alone keeps the carriage return on each line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Link,Drive,Path,File,FileNoExt,Ext,Date,Size\r");
    // The comparison stops before the date, which depends on when the file was written. The size
    // is checked separately as the last field, 5 for the five characters written above. The drive
    // field is empty for these paths.
    EXPECT_EQ(lines[1].rfind(a + ",," + folder.Path() + ",one.csv,one,.csv,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",5\r"), std::string::npos);
    EXPECT_EQ(lines[2].rfind("\"" + b + "\"", 0), 0u) << "a path with a blank is quoted";
    // Reading the text back shows that the quoted path does not shift the columns: column 3 of row
    // 2 is the file name. The three rows include the header.
    FileGrid table;
    table.Lines.AssignText(text);
    table.ParseTable();
    EXPECT_EQ(table.RowCount, 3);
    EXPECT_EQ(table.GetCell(3, 2), "two words.txt");
}

// The sizes 6 and 49 can still be reached, but a step beyond them gives no value instead of the
// old size, so a caller can tell that nothing changed.
TEST(ViewerRules, FontZoomStopsAtSixAndFortyNine)
{
    EXPECT_EQ(ZoomedFontSize(10, true), 11);
    EXPECT_EQ(ZoomedFontSize(48, true), 49);
    EXPECT_EQ(ZoomedFontSize(49, true), std::nullopt);
    EXPECT_EQ(ZoomedFontSize(7, false), 6);
    EXPECT_EQ(ZoomedFontSize(6, false), std::nullopt);
}

// The fraction is the distance from the minimum over the range: (6 - 2) / (10 - 2) = 0.5. With
// equal bounds that would divide by zero, hence no value.
TEST(ViewerRules, DataBarsSpanTheColumnRange)
{
    EXPECT_EQ(DataBarFraction(2, 2, 10, -99999.99), 0.0) << "the minimum shows no bar";
    EXPECT_EQ(DataBarFraction(10, 2, 10, -99999.99), 1.0) << "the maximum fills the cell";
    EXPECT_EQ(DataBarFraction(6, 2, 10, -99999.99), 0.5);
    EXPECT_EQ(DataBarFraction(5, 5, 5, -99999.99), std::nullopt) << "no range, no bars";
    EXPECT_EQ(DataBarFraction(-99999, 2, 10, -99999.99), std::nullopt);
    // The value is the minimum as well as the null, and the null test wins: no value, where a
    // plain minimum would give 0.
    EXPECT_EQ(DataBarFraction(-1, -1, 10, -1), std::nullopt) << "the table's own null";
}
