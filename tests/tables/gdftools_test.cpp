// ASEG-GDF definition tools and block shredding: field lists, companion names, the GDF pair, import
// templates, the last-cell fix and flattening block-structured files.

#include "tables/blockshredder.h"
#include "tables/filegrid.h"
#include "tables/gdftools.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

using Cells = std::vector<std::string>;

// No start is given in the definitions; each field begins one past the end of the field before it.
// Widths 10, 8 and 12 therefore give 1-10, 11-18 and 19-30.
TEST(DfnTools, FieldListRunsStartAndEndOnFromFieldToField)
{
    TableFolder dir;
    const std::string dfn = dir.Write("w.dfn", "DEFN 1 ST=RECD,RT=;Line:I10:NULL=-99999\r\n"
                                               "DEFN 2 ST=RECD,RT=;Fid:F8.1\r\n"
                                               "DEFN 3 ST=RECD,RT=;Mag (nT):F12.3\r\n");
    const FileGrid table(dfn);
    const auto rows = DfnFieldRows(table);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (Cells{"No", "Field", "Format", "Width", "Prec", "Start", "End", "Range"}));
    EXPECT_EQ(rows[1], (Cells{"1", "Line", "I10", "10", "0", "1", "10", "1-10"}));
    EXPECT_EQ(rows[2], (Cells{"2", "Fid", "F8.1", "8", "1", "11", "18", "11-18"}));
    // The blank and both brackets each become an underscore in the field list, while the names
    // file below keeps "Mag (nT)" as written.
    EXPECT_EQ(rows[3], (Cells{"3", "Mag__nT_", "F12.3", "12", "3", "19", "30", "19-30"}));

    std::string nam;
    ASSERT_TRUE(SaveNamFile(table, nam));
    EXPECT_EQ(nam, dir.Path() + "w.nam");
    // Both files are read back through FileGrid, so the comparison is between loaded lines and not
    // between raw bytes.
    EXPECT_EQ(FileGrid(nam).Lines.JoinedText(),
              FileGrid(dir.Write("x.txt", "Line\r\nFid\r\nMag (nT)\r\n")).Lines.JoinedText());
}

// The same grid goes through all three attempts, so a failed one must leave it fit for the next. A
// missing companion is no error and gives no reason; one that cannot be used gives a reason naming
// the file.
TEST(DfnTools, TryDfnLoadNamesAHeaderlessFileFromItsCompanion)
{
    TableFolder dir;
    const std::string dat = dir.Write("d.txt", "1,2.5\r\n2,3.5\r\n");
    FileGrid table(dat);
    std::string reason;
    EXPECT_FALSE(TryDfnLoad(table, reason)) << "no companion";
    EXPECT_EQ(reason, "");
    EXPECT_EQ(table.RowCells(0), (Cells{"1", "2.5"}));

    // The companion is in upper case beside a lower-case data file, so the lookup must not depend
    // on case.
    dir.Write("D.DFN", "junk\r\nmore junk: here\r\n");
    EXPECT_FALSE(TryDfnLoad(table, reason));
    EXPECT_NE(reason.find("D.DFN"), std::string::npos) << reason;
    EXPECT_EQ(table.RowCount, 2);

    // Only the names are taken from the definitions. The data stay split at their commas: cut by
    // the widths 5 and 8, the five characters of "2,3.5" would fall into a single cell. The names
    // become a new row 0, which moves the data down by one and makes three rows.
    dir.Write("D.DFN", "DEFN 1 ST=RECD,RT=;Fid:I5\r\nDEFN 2 ST=RECD,RT=;Mag value:F8.1\r\n");
    ASSERT_TRUE(TryDfnLoad(table, reason)) << reason;
    EXPECT_EQ(table.RowCount, 3);
    EXPECT_EQ(table.RowCells(0), (Cells{"Fid", "Mag value"}));
    EXPECT_EQ(table.RowCells(2), (Cells{"2", "3.5"}));
}

TEST(DfnTools, ImportTemplateEntriesFollowEachDefinitionLine)
{
    // The comment record and the closing END DEFN yield no entry, so numbering starts at 0 with
    // Stn. The formats cover an integer, a real without decimals and a lower-case real; NAME is
    // found even after other attributes, and Alt, which has none, is labelled with its field name.
    const Cells dfn = {
        "DEFN   ST=RECD,RT=COMM;RT:A4;COMMENTS:A76",
        "DEFN 1 ST=RECD,RT=;Stn:I5:NULL=-9999:NAME=Station",
        "DEFN 2 ST=RECD,RT=;Mag:F10:UNITS=nT:x:NAME=Magnetic field",
        "DEFN 3 ST=RECD,RT=;Alt:f8.2:UNITS=m",
        "DEFN 4 ST=RECD,RT=;END DEFN",
    };
    // Four fixed entries come first, then one string per field that holds both its DATA and its
    // CHAN line, joined by a line feed. F10 leaves the width empty in both lines, while I5 gives 5
    // and f8.2 gives 8.
    EXPECT_EQ(
        I3Entries(dfn),
        (Cells{"[IMPORT ARCHIVE]", "FILEHEADER\t1", "RECORDFORM\tDELIM,\"\t\",\"\",\"\",\"\\\"\"\"",
               "SKIPSTRING \"/\"\"", "DATA\t0,5,NORMAL,,,-9999,\nCHAN\tStn,LONG,NORMAL,5,0,LABEL=\"Station\"",
               "DATA\t1,,NORMAL,,,,,\nCHAN\tMag,DOUBLE,NORMAL,,0,LABEL=\"Magnetic field\"",
               "DATA\t2,8,NORMAL,,,,,\nCHAN\tAlt,DOUBLE,NORMAL,8,0,LABEL=\"Alt\""}));
}

TEST(DfnTools, LastNonEmptyCellIsAppendedQuoted)
{
    TableFolder dir;
    std::string text;
    // Each row has 17 cells, with the first three always filled and at most one more at the given
    // column; -1 adds none. The last two rows thus show that the filled cells at the front are
    // never appended.
    for (const int filled : {15, 9, 6, 5, -1}) {
        for (int c = 0; c < 17; ++c)
            text += std::string(c ? "," : "") + (c == filled || c < 3 ? "v" + std::to_string(c) : "");
        text += "\r\n";
    }
    const FileGrid table(dir.Write("t.csv", text));
    const Cells lines = LastNonEmptyCellLines(table);
    ASSERT_EQ(lines.size(), 5u);
    // Whatever is appended, the original line must remain unchanged in front of it. This also
    // makes the substr calls below valid, since each output is at least as long as its source
    // line.
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, table.GetLine(static_cast<int>(i)).size()),
                  table.GetLine(static_cast<int>(i)));
    EXPECT_EQ(lines[0].substr(table.GetLine(0).size()), ",\"v15\"");
    EXPECT_EQ(lines[1].substr(table.GetLine(1).size()), ",\"v9\"");
    EXPECT_EQ(lines[2].substr(table.GetLine(2).size()), ",\"v6\"");
    EXPECT_EQ(lines[3], table.GetLine(3)) << "column 5 is not looked at";
    EXPECT_EQ(lines[4], table.GetLine(4));
}

namespace {

// Two blocks, each opened by an Rx line, after two lines that belong to no block. The second
// header leaves out MEM and Tx1 so that values carried over from the first can be seen, and the
// empty and blank lines must not become records.
const char *const TwoBlocks = "Survey Bravo\r\n"
                              "operator notes\r\n"
                              "$Rx 1\r\n"
                              "$MEM: 12 m\r\n"
                              "$LINE TX: 1001\r\n"
                              "$Tx1: 5.5 m\r\n"
                              "$Tx2: 7 m\r\n"
                              "Time,Ch1,Ch2\r\n"
                              "0.1,1,2\r\n"
                              "\r\n"
                              "0.2,3,4\r\n"
                              " \r\n"
                              "$Rx 2\r\n"
                              "$LINE TX: 1002 m\r\n"
                              "$Tx2: m9\r\n"
                              "Time,Ch1,Ch2\r\n"
                              "0.1,5,6\r\n";

} // namespace

TEST(BlockShredding, BlocksFlattenWithTheirHeaderValues)
{
    TableFolder dir;
    const FileGrid table(dir.Write("b.txt", TwoBlocks));
    std::vector<BlockMapRow> map = DefaultBlockMap();
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(map[4].key, "Tx2:");
    map.push_back({"MEM:", "Read2"}); // one key in two map rows
    // Read2 is added to the map last but comes out second, next to the other column fed by the
    // same key. The column names are written once, although each block repeats its own. The blank
    // after a key is dropped in the first block but kept in the second, hence " 1002" and " m9".
    const BlockShredResult r = ShredBlocks(table, BlockSettings{}, map);
    EXPECT_EQ(r.comments, (Cells{"COMM Survey Bravo", "COMM operator notes"}));
    EXPECT_EQ(r.lines, (Cells{
                           "Read,Read2,TxLine,Tx1,Tx2,Time,Ch1,Ch2",
                           "12,12,1001,5.5,7,0.1,1,2",
                           "12,12,1001,5.5,7,0.2,3,4",
                           // Only the keys of the second header change; its strip text at the start stays.
                           "12,12, 1002,5.5, m9,0.1,5,6",
                       }));
}

TEST(BlockShredding, WithoutStarterOrHeaderCharacter)
{
    TableFolder dir;
    const FileGrid table(dir.Write("n.txt", "plain,1\r\nx\r\nlonger,2\r\n"));
    BlockSettings s;
    // With no block in the file its lines are copied as they are. The table has two columns, so
    // "x" with its single character is dropped.
    const BlockShredResult copied = ShredBlocks(table, s, DefaultBlockMap());
    EXPECT_TRUE(copied.comments.empty());
    EXPECT_EQ(copied.lines, (Cells{"plain,1", "longer,2"}))
        << "lines no longer than the column count are left out";
    s.headerChar.clear();
    // Without a header character even a file with proper blocks gives no lines.
    EXPECT_TRUE(ShredBlocks(FileGrid(dir.Write("b.txt", TwoBlocks)), s, DefaultBlockMap()).lines.empty());
}
