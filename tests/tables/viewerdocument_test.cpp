// Loading a file into the table viewer: the large-file question, failures that keep the table shown,
// text parsed into the table, and the saves of the grid (overwrite, fixed width).

#include "tables/viewerdocument.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A text head followed by zero bytes up to the size, without writing them (a sparse file).
std::string SparseTable(const TableFolder &folder, const std::string &name, int64_t size)
{
    std::string head = "a,b\n";
    while (head.size() < 70000)
        head += "1,2\n";
    const std::string path = folder.Write(name, head);
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
    return path;
}

// The peak memory of the process so far, in bytes.
int64_t PeakMemory()
{
    rusage usage{};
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
        options = ViewerLoadOptions();
        ui.ExpectQuestion("Do you want to load Large File?", answer);
        const int64_t before = PeakMemory();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(doc.OpenFile(endless, options, direct), LoadOutcome::Failed);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_LT(PeakMemory() - before, int64_t(100) << 20);
        EXPECT_TRUE(ui.Saw("line 1 is longer than"));
        EXPECT_EQ(doc.CurrentFileName, small);
        EXPECT_EQ(doc.Grid.Cell(1, 1), "2");
    }
}

TEST(ViewerDocument, LargeFilesAskAndCancelKeepsTheTableShown)
{
    TableFolder folder;
    const std::string small = folder.Write("small.csv", "x,y\n1,2\n3,4\n");
    const std::string big = SparseTable(folder, "big.csv", 50000001);
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    bool direct = true;
    ASSERT_EQ(doc.OpenFile(small, options, direct), LoadOutcome::Loaded);
    EXPECT_FALSE(direct);
    EXPECT_EQ(doc.Grid.RowCount(), 3);

    ui.ExpectQuestion("Do you want to load Large File?", Answer::Cancel);
    EXPECT_EQ(doc.OpenFile(big, options, direct), LoadOutcome::Cancelled);
    EXPECT_EQ(doc.CurrentFileName, small) << "a cancelled load leaves the current file as it was";
    EXPECT_EQ(doc.Grid.Cell(0, 2), "3");
    EXPECT_EQ(ui.Log().back().caption, "Large File Warning!");
    EXPECT_EQ(ui.Log().back().text.find("direct"), std::string::npos);

    ui.ExpectQuestion("Do you want to load Large File?", Answer::No);
    EXPECT_EQ(doc.OpenFile(big, options, direct), LoadOutcome::Loaded);
    EXPECT_TRUE(options.headerOnly);
    EXPECT_EQ(doc.CurrentFileName, big);
    EXPECT_EQ(doc.Grid.RowCount(), 10) << "header only: the first lines";
    EXPECT_TRUE(ui.AllUsed());
}

TEST(ViewerDocument, FilesThatCannotBeTablesAreRefusedWithTheirReason)
{
    TableFolder folder;
    const std::string good = folder.Write("good.csv", "x,y\n1,2\n");
    const std::string vanishing = folder.Write("vanishing.csv", "p,q\n5,6\n");
    struct Case {
        std::string path;
        const char *reason;
    };
    const Case cases[] = {
        {folder.Write("empty.csv", ""), "the file is empty"},
        {folder.Write("binary.csv", std::string("PK\x03\x04\0\0\x01\x02", 8)), "binary file"},
        {folder.Path() + "missing.csv", "does not exist"},
    };
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    bool direct = false;
    ASSERT_EQ(doc.OpenFile(good, options, direct), LoadOutcome::Loaded);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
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
    ASSERT_TRUE(doc.LoadedTable);
    EXPECT_EQ(doc.LoadedTable->GetCell(0, 0), "p");
}

TEST(ViewerDocument, OverwriteOfAChangedGridAsksAndRoundTrips)
{
    TableFolder folder;
    const std::string path = folder.Write("t.csv", "name,v\r\nb,2\r\n\"say \"\"hi\"\", a\",1\r\n");
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    bool direct = false;
    ASSERT_EQ(doc.OpenFile(path, options, direct), LoadOutcome::Loaded);
    ASSERT_EQ(doc.Grid.Cell(0, 2), "say \"hi\", a");
    const std::string before = ReadBytes(path);
    SortStringGridByColumn(&doc.Grid, 1, false, true);
    doc.GridRowsChanged();

    ui.ExpectQuestion("sorted, filtered or edited", Answer::No);
    EXPECT_FALSE(doc.SaveOverCurrentFile());
    EXPECT_EQ(ReadBytes(path), before);

    ui.ExpectQuestion("sorted, filtered or edited", Answer::Yes);
    EXPECT_TRUE(doc.SaveOverCurrentFile());
    EXPECT_EQ(ReadBytes(path), "name,v\r\n\"say \"\"hi\"\", a\",1\r\nb,2\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file left beside it";
    FileGrid back(path);
    EXPECT_EQ(back.GetCell(0, 1), "say \"hi\", a");
    EXPECT_TRUE(ui.AllUsed());
}

TEST(ViewerDocument, FixedWidthSaveIsRefusedAfterASort)
{
    TableFolder folder;
    const std::string path = folder.Write("t.csv", "name,v\r\nb,2\r\nabcdef,1\r\n");
    const std::string out = folder.Path() + "fixed.txt";
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    bool direct = false;
    ASSERT_EQ(doc.OpenFile(path, options, direct), LoadOutcome::Loaded);
    ASSERT_TRUE(doc.SaveFixedWidth(out, 0, 5));
    EXPECT_EQ(ReadBytes(out), " name    v\r\n    b    2\r\nabcdef    1\r\n");
    EXPECT_EQ(ui.Texts("notice"), (std::vector<std::string>{out}));

    SortStringGridByColumn(&doc.Grid, 1, false, true);
    doc.GridRowsChanged();
    std::filesystem::remove(out);
    EXPECT_FALSE(doc.SaveFixedWidth(out, 0, 5));
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(ui.Texts("error").size(), 1u);
    EXPECT_NE(ui.Texts("error")[0].find("Error Saving File: " + out), std::string::npos);
}

TEST(ViewerDocument, ParsedTextHasNoFile)
{
    TableFolder folder;
    ScriptedInteraction ui;
    ViewerDocument doc;
    ViewerLoadOptions options;
    bool direct = false;
    ASSERT_EQ(doc.OpenFile(folder.Write("t.csv", "a,b\n1,2\n"), options, direct), LoadOutcome::Loaded);
    doc.ParseText("p\tq r\r\n1\t2 3\r\n", true, nullptr, "");
    EXPECT_EQ(doc.CurrentFileName, "");
    EXPECT_EQ(doc.Grid.ColCount(), 2) << "no comma in the head: tab-delimited";
    EXPECT_EQ(doc.Grid.Cell(1, 0), "q r");
    ViewerLoadOptions custom;
    doc.ParseText("p--q\r\n1--2\r\n", false, &custom, "--");
    EXPECT_EQ(doc.LoadedTable->Delimiter, "--") << "the custom separator is handed over whole";
    EXPECT_TRUE(doc.LoadedTable->CustomDelimited);
}
