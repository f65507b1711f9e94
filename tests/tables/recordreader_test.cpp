// A file's records streamed as the table viewer reads them: the same records, line breaks inside quotes
// and all, and a quote that never closes told by file and line.

#include "tables/filegrid.h"
#include "tables/recordreader.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> Records(RecordReader &reader, const std::string &path)
{
    std::vector<std::string> records;
    EXPECT_TRUE(reader.Open(path)) << reader.Error();
    std::string_view record;
    while (reader.Next(record))
        records.emplace_back(record);
    return records;
}

} // namespace

TEST(RecordReader, ReadsTheRecordsTheViewerReads)
{
    const char *const texts[] = {
        "a,b\r\n\"x\r\ny\",1\r\nc,d\r\n",
        "a\r\"x\ry\"\rz\r",                    // CR alone ends lines
        "a, \"x\ny\" ,b\nc\n",                 // blanks around a quoted cell
        "ab\"c,d\nq,\"r\ns\"\n",               // a quote inside a cell opens nothing
        "\"a\"\"\nb\",1\n\"\"\"\",2\n",        // doubled quotes, one across a line break
        "\"a\n\nb\"\n\"c\r\n\r\n\"\r\nlast",   // empty lines inside quotes, no break at the end
        "\xEF\xBB\xBFh,\"i\nj\"\nk\n",         // a byte-order mark
        "\"one\",\"two\nthree\",\"four\"\n5\n" // several quoted cells in one record
    };
    TableFolder dir;
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const std::string path = dir.Write("t.csv", text);
        const FileGrid table(path);
        std::vector<std::string> rows;
        for (int row = 0; row < table.RowCount; ++row)
            rows.push_back(table.GetLine(row));
        RecordReader reader(CommaText, FileGrid::DefaultMaxLineBytes);
        EXPECT_EQ(Records(reader, path), rows);
        EXPECT_EQ(reader.Error(), "");
    }
}

TEST(RecordReader, AQuoteThatDoesNotCloseIsToldByFileAndLine)
{
    const struct {
        std::string text;
        size_t limit;
        size_t records; // read before the fault
        const char *reason;
    } cases[] = {
        {"a,b\r\n1,2\r\n3,\"open\r\n4,5\r\n", 1000, 2, "line 3 is never closed"},
        {"a,b\n\"12345\n67890\"\n", 8, 1, "line 2 does not close within"},
        {std::string("a,b\n\"x\n\0\"\n", 11), 1000, 1, "line 2 does not close within"},
    };
    TableFolder dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.Write("open.csv", c.text);
        RecordReader reader(CommaText, c.limit);
        EXPECT_EQ(Records(reader, path).size(), c.records);
        EXPECT_NE(reader.Error().find(path + ": "), std::string::npos) << reader.Error();
        EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << reader.Error();
        std::string_view record;
        EXPECT_FALSE(reader.Next(record)) << "nothing after the fault";
    }
}
