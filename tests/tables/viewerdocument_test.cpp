// Loading a file into the table viewer: the large-file question, failures that keep the table shown,
// text parsed into the table, and the saves of the grid (overwrite, fixed width).

#include "tables/mapinfotab.h"
#include "tables/viewerdocument.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A text head followed by zero bytes up to the size, without writing them (a sparse file).
std::string SparseTable(const TableFolder &folder, const std::string &name, int64_t size)
{
    // The head is real text of 70000 bytes, so whoever judges the file by its start sees a table
    // and not the zero bytes behind it.
    std::string head = "a,b\n";
    while (head.size() < 70000)
        head += "1,2\n";
    const std::string path = folder.Write(name, head);
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
    return path;
}

std::string Fifo(const TableFolder &folder, const std::string &name)
{
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The loader
    // has to recognise the pipe without such a wait, or the test hangs.
    const std::string path = folder.Path() + name;
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

// Two links that lead to each other.
std::string LinkLoop(const TableFolder &folder, const std::string &name)
{
    const std::string path = folder.Path() + name;
    // A symbolic link may be made before its target exists, which is what lets the first link
    // point at the second.
    std::filesystem::create_symlink(path + ".other", path);
    std::filesystem::create_symlink(path, path + ".other");
    return path;
}

// The file opened as the menus leave the options at first.
LoadOutcome Open(ViewerDocument &doc, const std::string &path)
{
    // Options are fresh on each call and the direct flag is dropped, so this helper suits tests
    // that look at neither afterwards.
    ViewerLoadOptions options;
    bool direct = false;
    return doc.OpenFile(path, options, direct);
}

// The peak memory of the process so far, in bytes.
int64_t PeakMemory()
{
    rusage usage{};
    // Linux reports ru_maxrss in units of 1024 bytes. It is a high-water mark that never falls, so
    // callers compare two readings to see how far a step raised it.
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

} // namespace

// A file of one endless line is refused, whichever answer the large-file question gets, quickly and
// without reading the line into memory; the table shown stays.
TEST(ViewerDocument, AFileOfOneEndlessLineIsRefusedInBoundedMemory)
{
    TableFolder folder;
    const std::string small = folder.Write("small.csv", "x,y\n1,2\n");
    const std::string endless = folder.Path() + "endless.csv";
    constexpr int64_t size = 130000000; // past the size that loads straight into the grid
    {
        // The inner block closes the stream, so all bytes are in the file before the loader opens
        // it. The piece is 1,048,581 bytes long, and 124 of them make 130,024,044 bytes without a
        // single line break.
        std::ofstream out(endless, std::ios::binary);
        std::string piece;
        while (piece.size() < (1u << 20))
            piece += "123456.5,";
        for (int64_t written = 0; written < size; written += static_cast<int64_t>(piece.size()))
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    ScriptedInteraction ui;
    ViewerDocument doc;
    bool direct = false;
    ViewerLoadOptions options;
    ASSERT_EQ(doc.OpenFile(small, options, direct), LoadOutcome::Loaded);
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        ui.Clear();
        // Answering No sets headerOnly in the options passed in, so without this reset the round
        // for Yes would start with the header-only choice of the round before.
        options = ViewerLoadOptions();
        ui.ExpectQuestion("Do you want to load Large File?", answer);
        const int64_t before = PeakMemory();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(doc.OpenFile(endless, options, direct), LoadOutcome::Failed);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        // The limit of 100 MiB is 104,857,600 bytes, less than the file itself, so holding the
        // whole line in memory would break it.
        EXPECT_LT(PeakMemory() - before, int64_t(100) << 20);
        EXPECT_TRUE(ui.Saw("line 1 is longer than"));
        EXPECT_EQ(doc.CurrentFileName, small);
        EXPECT_EQ(doc.Grid.Cell(1, 1), "2");
    }
}

// The three answers differ: Cancel leaves document and grid untouched, No loads only the first
// lines, and Yes, used in the test above, goes for the whole file.
TEST(ViewerDocument, LargeFilesAskAndCancelKeepsTheTableShown)
{
    TableFolder folder;
    const std::string small = folder.Write("small.csv", "x,y\n1,2\n3,4\n");
    // Of the 50,000,001 bytes only the first 70,000 are text. The answers tried here never need
    // the rest.
    const std::string big = SparseTable(folder, "big.csv", 50000001);
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    // Starting from true shows that OpenFile writes the flag itself, also for a small file.
    bool direct = true;
    ASSERT_EQ(doc.OpenFile(small, options, direct), LoadOutcome::Loaded);
    EXPECT_FALSE(direct);
    EXPECT_EQ(doc.Grid.RowCount(), 3);

    ui.ExpectQuestion("Do you want to load Large File?", Answer::Cancel);
    EXPECT_EQ(doc.OpenFile(big, options, direct), LoadOutcome::Cancelled);
    EXPECT_EQ(doc.CurrentFileName, small) << "a cancelled load leaves the current file as it was";
    EXPECT_EQ(doc.Grid.Cell(0, 2), "3");
    EXPECT_EQ(ui.Log().back().caption, "Large File Warning!");
    // At this size the question must not speak of a direct load.
    EXPECT_EQ(ui.Log().back().text.find("direct"), std::string::npos);

    ui.ExpectQuestion("Do you want to load Large File?", Answer::No);
    EXPECT_EQ(doc.OpenFile(big, options, direct), LoadOutcome::Loaded);
    // The answer comes back to the caller through the options, so a later call with the same
    // object would still ask for the header only.
    EXPECT_TRUE(options.headerOnly);
    EXPECT_EQ(doc.CurrentFileName, big);
    EXPECT_EQ(doc.Grid.RowCount(), 10) << "header only: the first lines";
    EXPECT_TRUE(ui.AllUsed());
}

// Each refusal must give exactly one error that holds both the reason and the path, and must leave
// the file name and the cells of the table loaded before. The good file is opened first so that
// there is something to lose.
TEST(ViewerDocument, FilesThatCannotBeTablesAreRefusedWithTheirReason)
{
    TableFolder folder;
    const std::string good = folder.Write("good.csv", "x,y\n1,2\n");
    const std::string vanishing = folder.Write("vanishing.csv", "p,q\n5,6\n");
    struct Case {
        std::string path;
        const char *reason;
    };
    // The binary case passes its length of 8, because a plain C string would end at the first zero
    // byte, after 4 characters. The folder, the pipe and the link loop are paths that exist in
    // some form but hold no table bytes to read.
    const Case cases[] = {
        {folder.Write("empty.csv", ""), "the file is empty"},
        {folder.Write("binary.csv", std::string("PK\x03\x04\0\0\x01\x02", 8)), "binary file"},
        {folder.Path() + "missing.csv", "does not exist"},
        {folder.Path(), "folder"},
        {Fifo(folder, "pipe.csv"), "pipe"},
        {LinkLoop(folder, "loop.csv"), "loop"},
    };
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    bool direct = false;
    ASSERT_EQ(doc.OpenFile(good, options, direct), LoadOutcome::Loaded);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The log is emptied for each case, so the count of one error below belongs to this file
        // alone.
        ui.Clear();
        EXPECT_EQ(doc.OpenFile(c.path, options, direct), LoadOutcome::Failed);
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        EXPECT_NE(ui.Texts("error")[0].find(c.reason), std::string::npos) << ui.Texts("error")[0];
        EXPECT_NE(ui.Texts("error")[0].find(c.path), std::string::npos);
        EXPECT_EQ(doc.CurrentFileName, good);
        EXPECT_EQ(doc.Grid.Cell(0, 1), "1");
    }
    // A file that vanishes before its reload: the table loaded from it stays.
    ASSERT_EQ(doc.OpenFile(vanishing, options, direct), LoadOutcome::Loaded);
    std::filesystem::remove(vanishing);
    ui.Clear();
    EXPECT_EQ(doc.OpenFile(doc.CurrentFileName, options, direct), LoadOutcome::Failed);
    EXPECT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_EQ(doc.Grid.Cell(1, 1), "6");
    // Both copies of the data must survive the failed reload: the grid shown and the parsed table
    // behind it, whose row 0 still holds the heading.
    ASSERT_TRUE(doc.LoadedTable);
    EXPECT_EQ(doc.LoadedTable->GetCell(0, 0), "p");
}

// Follows one grid through sort, refusal, save and reopening, with a cell that holds both a quote
// and a comma, so that quoting is tested on the way out as well as in.
TEST(ViewerDocument, OverwriteOfAChangedGridAsksAndRoundTrips)
{
    TableFolder folder;
    const std::string path = folder.Write("t.csv", "name,v\r\nb,2\r\n\"say \"\"hi\"\", a\",1\r\n");
    ScriptedInteraction ui;
    ViewerDocument doc;
    ASSERT_EQ(Open(doc, path), LoadOutcome::Loaded);
    ASSERT_EQ(doc.Grid.Cell(0, 2), "say \"hi\", a");
    const std::string before = ReadBytes(path);
    // Sorting by the second column puts the row with 1 above the row with 2 and leaves the heading
    // in place. GridRowsChanged then reports the new order to the document, which asks before it
    // overwrites the file.
    SortStringGridByColumn(&doc.Grid, 1, false, true);
    doc.GridRowsChanged();

    ui.ExpectQuestion("sorted, filtered or edited", Answer::No);
    EXPECT_FALSE(doc.SaveOverCurrentFile());
    EXPECT_EQ(ReadBytes(path), before);

    ui.ExpectQuestion("sorted, filtered or edited", Answer::Yes);
    EXPECT_TRUE(doc.SaveOverCurrentFile());
    // Only the cell that needs quotes gets them, with its inner quotes doubled, and the lines keep
    // their CRLF ends.
    EXPECT_EQ(ReadBytes(path), "name,v\r\n\"say \"\"hi\"\", a\",1\r\nb,2\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file left beside it";
    FileGrid back(path);
    EXPECT_EQ(back.GetCell(0, 1), "say \"hi\", a");
    EXPECT_TRUE(ui.AllUsed());
}

// The save works while the grid still has the file's rows in their order, and is refused once a
// sort has been reported, with an error and no output file.
TEST(ViewerDocument, FixedWidthSaveIsRefusedAfterASort)
{
    TableFolder folder;
    const std::string path = folder.Write("t.csv", "name,v\r\nb,2\r\nabcdef,1\r\n");
    const std::string out = folder.Path() + "fixed.txt";
    ScriptedInteraction ui;
    ViewerDocument doc;
    ASSERT_EQ(Open(doc, path), LoadOutcome::Loaded);
    ASSERT_TRUE(doc.SaveFixedWidth(out, 0, 5));
    // Cells are padded on the left to 5 characters and joined with nothing between them. "abcdef"
    // has 6, so it is kept whole and pushes the rest of its line one place to the right.
    EXPECT_EQ(ReadBytes(out), " name    v\r\n    b    2\r\nabcdef    1\r\n");
    EXPECT_EQ(ui.Texts("notice"), (std::vector<std::string>{out}));

    SortStringGridByColumn(&doc.Grid, 1, false, true);
    doc.GridRowsChanged();
    // The first save left this file behind. It has to go, or the check that the refused save
    // writes nothing would find the old one.
    std::filesystem::remove(out);
    EXPECT_FALSE(doc.SaveFixedWidth(out, 0, 5));
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("Error Saving File: " + out), std::string::npos);
}

// The grid's rows are the file's records: a quoted line break neither shifts the rows written in place of
// records nor leaves the file's last line behind them. A quote that never closes leaves the records
// unknown: nothing is written.
TEST(ViewerDocument, FixedWidthSaveKeepsRecordsWithAQuotedLineBreakInStep)
{
    // The same text is saved with two label rows. From row 0 on, every record is laid out and
    // loses its quotes. With row 2, the two records above are copied as they stand, quotes
    // included; they span three file lines, so counting lines instead of records would put the
    // last row in place of the line that ends the quoted cell.
    const struct {
        const char *text;
        int labelRow;
        const char *bytes; // nullptr: refused
    } cases[] = {
        {"name,v\r\n\"two\r\nlines\",1\r\nb,2\r\n", 0,
         "  name     v\r\ntwo\r\nlines     1\r\n     b     2\r\n"},
        {"name,v\r\n\"two\r\nlines\",1\r\nb,2\r\n", 2, "name,v\r\n\"two\r\nlines\",1\r\n     b     2\r\n"},
        {"name,v\r\n\"two,1\r\nb,2\r\n", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.labelRow);
        TableFolder folder;
        const std::string path = folder.Write("q.csv", c.text);
        const std::string out = folder.Path() + "fixed.txt";
        ScriptedInteraction ui;
        ViewerDocument doc;
        ASSERT_EQ(Open(doc, path), LoadOutcome::Loaded);
        EXPECT_EQ(doc.SaveFixedWidth(out, c.labelRow, 6), c.bytes != nullptr);
        if (c.bytes) {
            EXPECT_EQ(ReadBytes(out), c.bytes);
            continue;
        }
        EXPECT_FALSE(std::filesystem::exists(out));
        ASSERT_EQ(ui.Texts("error").size(), 1u);
        // The error names the file that was read, not the one to be written, since the open quote
        // is in the source.
        EXPECT_NE(ui.Texts("error")[0].find(path), std::string::npos) << ui.Texts("error")[0];
    }
}

// A grid column stands for the table column it shows: a delete moves the columns right of it, and a
// column added to the grid stands for none.
TEST(ViewerDocument, GridColumnsStandForTheTableColumnsTheyShow)
{
    TableFolder folder;
    ScriptedInteraction ui;
    ViewerDocument doc;
    ASSERT_EQ(Open(doc, folder.Write("t.csv", "a,b,c\r\n1,2,3\r\n")), LoadOutcome::Loaded);
    // Now grid columns 0 and 1 show table columns 1 and 2, and the column added next gets index 2
    // and has no table column.
    DeleteGridColumn(&doc.Grid, 0);
    doc.Grid.SetColCount(3);
    ASSERT_EQ(doc.Grid.Cell(0, 0), "b");
    EXPECT_EQ(doc.TableColumn(2), -1);
    // The order asked for is kept and whatever has no table column is left out: 2 is the added
    // column, 1 gives 2, 0 gives 1, and -1 and 7 lie outside the grid.
    EXPECT_EQ(doc.TableColumns({2, 1, 0, -1, 7}), (std::vector<int>{2, 1}));
}

// For formats with a structure of their own, both saves must fail without touching any file, and
// each must give one error that names the format and the path.
TEST(ViewerDocument, OnlyDelimitedTablesAreSavedOverOrInFixedWidth)
{
    TableFolder folder;
    // This is the definition that goes with line7.dat below. It shares that file's base name and
    // must lie beside it before the data file is opened.
    folder.Write("line7.dfn", "DEFN 1 ST=RECD,RT=;Fid:F10.1\r\nDEFN 2 ST=RECD,RT=;EMZ:F12.4\r\n");
    struct Case {
        std::string path;
        const char *format;
    };
    const Case cases[] = {
        {folder.Write("well.las", "~V\r\nVERS. 2.0 : v\r\n~C\r\nDEPT.M : d\r\nGR.API : g\r\n~A\r\n"
                                  "1 10\r\n2 20\r\n3 30\r\n"),
         "LAS"},
        {folder.Write("L100.tem", "/ c\r\nSurvey\r\nOp\r\nDate\r\nLoop\r\nSystem\r\nStn,Line,CH01\r\n"
                                  "100,1000,1\r\n101,1000,2\r\n"),
         "TEM"},
        {folder.Write("line7.dat", "  12.0    1.0000\r\n  13.0    2.0000\r\n"), "ASEG-GDF"},
        {folder.Write("parts.mif", ReadBytes(Fixture("../mapinfo/parts.mif"))), "MapInfo"},
        {folder.Write("maps.wor", "!Workspace\r\n!Version 600\r\nOpen Table \"a.tab\" As a\r\n"),
         "workspace"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        ScriptedInteraction ui;
        ViewerDocument doc;
        ViewerLoadOptions options;
        bool direct = false;
        ASSERT_EQ(doc.OpenFile(c.path, options, direct), LoadOutcome::Loaded);
        const std::string before = ReadBytes(c.path);
        const std::string out = folder.Path() + "fixed.txt";
        EXPECT_FALSE(doc.SaveFixedWidth(out, 0, 5));
        EXPECT_FALSE(std::filesystem::exists(out));
        // Even with an edit reported the overwrite is refused, and no question is scripted for it.
        doc.GridCellsChanged();
        EXPECT_FALSE(doc.SaveOverCurrentFile());
        EXPECT_EQ(ReadBytes(c.path), before);
        EXPECT_TRUE(ui.Texts("notice").empty());
        const auto errors = ui.Texts("error");
        ASSERT_EQ(errors.size(), 2u);
        for (const std::string &error : errors) {
            EXPECT_NE(error.find(c.format), std::string::npos) << error;
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
        }
        // Text parsed in its place has no file of its own: its rows are all that is written.
        doc.ParseText("p,q\r\n1,2\r\n", false, &options, "");
        ui.Clear();
        EXPECT_TRUE(doc.SaveFixedWidth(out, 0, 3));
        EXPECT_EQ(ReadBytes(out), "  p  q\r\n  1  2\r\n");
        EXPECT_EQ(ReadBytes(c.path), before);
        // All cases share one folder, and the next one starts by checking that this output does
        // not exist.
        std::filesystem::remove(out);
    }
}

// A file either fails to open with one error naming it, or its grid, saved as CSV and opened in a
// second document, gives the same rows again.
TEST(ViewerDocument, WhatIsSavedOpensAgainWithTheSameCells)
{
    struct Case {
        std::string text;
        bool opens;
    };
    // A lone control character or only blanks make no table, yet the same characters are kept as
    // cell contents once there are columns. In the last case the quoted empty cell counts as a
    // row: if it were saved as a line that the loader skips, 2 rows would come back instead of 3.
    const Case cases[] = {
        {"\x02", false},
        {"\x02\r\n", false},
        {" \t\r\n", false},
        {"a,\x01\r\n\x02,b\r\n", true},
        {"name\r\n\"\"\r\nb\r\n", true}, // one column, an empty cell between
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        TableFolder folder;
        ScriptedInteraction ui;
        ViewerDocument doc;
        ViewerLoadOptions options;
        bool direct = false;
        const std::string path = folder.Write("t.csv", c.text);
        if (!c.opens) {
            EXPECT_EQ(doc.OpenFile(path, options, direct), LoadOutcome::Failed);
            ASSERT_EQ(ui.Texts("error").size(), 1u);
            EXPECT_NE(ui.Texts("error")[0].find(path), std::string::npos);
            continue;
        }
        ASSERT_EQ(doc.OpenFile(path, options, direct), LoadOutcome::Loaded);
        const std::string saved = folder.Path() + "saved.csv";
        ASSERT_TRUE(StringGridToCSV(&doc.Grid, saved));
        ViewerDocument back;
        ASSERT_EQ(back.OpenFile(saved, options, direct), LoadOutcome::Loaded);
        // The row counts must agree before the loop, which reads both grids up to the count of the
        // first.
        ASSERT_EQ(back.Grid.RowCount(), doc.Grid.RowCount()) << ::testing::PrintToString(ReadBytes(saved));
        for (int row = 0; row < doc.Grid.RowCount(); ++row)
            EXPECT_EQ(back.Grid.Row(row), doc.Grid.Row(row)) << row;
        EXPECT_TRUE(ui.Texts("error").empty());
    }
}

// Parsing text replaces the loaded table and clears the file name, so nothing links the new rows
// to the old file. The options may be null when no custom separator is given.
TEST(ViewerDocument, ParsedTextHasNoFile)
{
    TableFolder folder;
    ScriptedInteraction ui;
    ViewerDocument doc;
    ASSERT_EQ(Open(doc, folder.Write("t.csv", "a,b\n1,2\n")), LoadOutcome::Loaded);
    doc.ParseText("p\tq r\r\n1\t2 3\r\n", true, nullptr, "");
    EXPECT_EQ(doc.CurrentFileName, "");
    EXPECT_EQ(doc.Grid.ColCount(), 2) << "no comma in the head: tab-delimited";
    // The space inside the cell does not split it, because the tab is the only delimiter here.
    EXPECT_EQ(doc.Grid.Cell(1, 0), "q r");
    ViewerLoadOptions custom;
    doc.ParseText("p--q\r\n1--2\r\n", false, &custom, "--");
    EXPECT_EQ(doc.LoadedTable->Delimiter, "--") << "the custom separator is handed over whole";
    EXPECT_TRUE(doc.LoadedTable->CustomDelimited);
}

// A raster table whose image cannot be shown opens as its text, and the user is told at once that the
// image is not shown and why; drawing its map later does not say it again.
TEST(ViewerDocument, ARasterTableWhoseImageIsRefusedSaysSoWhenOpened)
{
    // Builds a table text around an image name given without a folder; the image is looked for
    // beside the table. The three points tie 100 pixels to 1000 metres each way, so one pixel
    // covers 10 metres.
    const auto table = [](const std::string &image) {
        return "!table\r\n!version 300\r\n!charset WindowsLatin1\r\n\r\nDefinition Table\r\n  File \"" +
               image +
               "\"\r\n  Type \"RASTER\"\r\n  (500000,7000000) (0,0) Label \"Pt 1\",\r\n"
               "  (501000,7000000) (100,0) Label \"Pt 2\",\r\n  (500000,6999000) (0,100) Label \"Pt 3\"\r\n"
               "  CoordSys Earth Projection 8, 33, \"m\", 135, 0, 0.9996, 500000, 10000000\r\n  Units "
               "\"m\"\r\n";
    };
    // Both images exist on disk, so the message has to give the reason for the refusal and not
    // report a missing file.
    struct Case {
        const char *image, *bytes, *why;
    } cases[] = {
        {"survey.ecw", "an image of another kind", "is of a kind this program does not show"},
        {"survey.png", "not a picture", "cannot be decoded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.image);
        TableFolder folder;
        folder.Write(c.image, c.bytes);
        const std::string path = folder.Write("survey.tab", table(c.image));
        ScriptedInteraction ui;
        ViewerDocument doc;
        ASSERT_EQ(Open(doc, path), LoadOutcome::Loaded);
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_TRUE(ui.Saw(c.why)) << ui.Log()[0].text;
        EXPECT_TRUE(ui.Saw(folder.Path() + c.image)) << ui.Log()[0].text;
        EXPECT_TRUE(ui.Saw("Its image is not shown.")) << ui.Log()[0].text;
        QImage map(50, 50, QImage::Format_ARGB32);
        // Drawing fails through its return value alone; the log still holds the single message
        // from opening.
        EXPECT_FALSE(doc.LoadedTable->DrawTab(&map));
        EXPECT_EQ(ui.Log().size(), 1u);
    }
}
