// The range check of the East and North columns of a folder's files: a block per file, the overall
// block, values of -99999 and lines without numbers left out, files without numbers said to be so.

#include "core/datarange.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

TEST(DataRange, EachFileThenAllOfThemAndFilesWithoutNumbersStandOut)
{
    TempFolder folder;
    WriteBytes(folder / "a.awb", "Line,East,North\r\n1,500000.5,7000000\r\n1,500100,7000200.25\r\n");
    // Blanks separate fields as commas do; -99999 is no value.
    WriteBytes(folder / "B.awb", "2 400000 -99999\n2 400010 6999000\n2 -99999 6999500\n");
    WriteBytes(folder / "c.awb", "3,510000,7100000\r\n");
    WriteBytes(folder / "d.AWB", std::string("\x00\x01\xff\xfe\r\n\x10,\x80", 9)); // no numbers at all
    WriteBytes(folder / "notes.txt", "1,2,3\r\n");
    std::filesystem::create_directory(folder / "sub.awb");

    const std::vector<std::string> names = FilesMatching(folder.Path(), "*.awb");
    ASSERT_EQ(names, (std::vector<std::string>{"a.awb", "B.awb", "c.awb", "d.AWB"}));
    const std::vector<std::string> report = CheckDataRange(folder.Path(), names, 2, 3, "*.awb");
    const std::vector<std::string> expected = {
        "a.awb",
        " Easting Min: 500000.5 , Max: 500100 , Range: 99.5",
        "Northing Min: 7000000 , Max: 7000200.25 , Range: 200.25",
        " ",
        "B.awb",
        " Easting Min: 400000 , Max: 400010 , Range: 10",
        "Northing Min: 6999000 , Max: 6999500 , Range: 500",
        " ",
        "c.awb",
        " Easting Min: 510000 , Max: 510000 , Range: 0.0001",
        "Northing Min: 7100000 , Max: 7100000 , Range: 0.0001",
        " ",
        "d.AWB",
        " Easting: no numbers found",
        "Northing: no numbers found",
        " ",
        // The file without numbers leaves the overall range as the others make it.
        " OVERALL Stats for 4 files matching *.awb",
        " Easting Min: 400000 , Max: 510000 , Range: 110000",
        "Northing Min: 6999000 , Max: 7100000 , Range: 101000",
        " ",
    };
    EXPECT_EQ(report, expected);
}

TEST(DataRange, OneFileNamesItselfAndNamesOutsideTheFolderAreNotRead)
{
    TempFolder folder;
    WriteBytes(folder / "only.awb", "1,10,20\r\n");
    std::filesystem::create_directory(folder / "inner");
    WriteBytes(folder / "inner/x.awb", "1,99,99\r\n");
    const std::vector<std::string> one = CheckDataRange(folder.Path(), {"only.awb"}, 2, 3, "*.awb");
    ASSERT_EQ(one.size(), 8u);
    EXPECT_EQ(one[4], " OVERALL Stats for only.awb");
    EXPECT_EQ(one[5], " Easting Min: 10 , Max: 10 , Range: 0.0001");

    const std::vector<std::string> outside =
        CheckDataRange(folder.Path(), {"inner/x.awb", "../only.awb", "missing.awb"}, 2, 3, "*.awb");
    EXPECT_EQ(outside[1], " Easting: no numbers found");
    EXPECT_EQ(outside[5], " Easting: no numbers found");
    EXPECT_EQ(outside[13], " Easting: no numbers found");
    EXPECT_EQ(outside[12], " OVERALL Stats for 3 files matching *.awb");
    // A column past the fields reads nothing.
    EXPECT_EQ(CheckDataRange(folder.Path(), {"only.awb"}, 7, 0, "*.awb")[1], " Easting: no numbers found");
}
