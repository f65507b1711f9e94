#include "tables/linelist.h"
#include "tables/linereader.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines ReadAllLines(const std::string &path)
{
    LineReader reader;
    EXPECT_TRUE(reader.Open(path));
    Lines got;
    std::string_view line;
    while (reader.Next(line)) {
        got.emplace_back(line);
        // The text from the line on runs to the line's break, or ends with the line.
        const std::string_view from = reader.FromLine();
        EXPECT_EQ(from.substr(0, line.size()), line);
        EXPECT_TRUE(from.size() == line.size() || from[line.size()] == '\r' || from[line.size()] == '\n');
    }
    EXPECT_EQ(reader.Error(), "");
    EXPECT_EQ(reader.Consumed(), reader.FileSize());
    return got;
}

Lines ListLines(const std::string &text)
{
    LineList list;
    list.AssignText(text);
    Lines lines;
    for (size_t k = 0; k < list.Count(); ++k)
        lines.emplace_back(list.View(k));
    return lines;
}

// The lines read a block at a time are the lines of the whole text: CR, LF, CR LF and LF CR anywhere,
// a line break at the very end starting no line.
TEST(LineReading, GivesTheLinesOfTheWholeText)
{
    TableFolder dir;
    const char alphabet[] = {'a', '7', ',', '\r', '\n'};
    uint32_t seed = 99;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        for (int k = i % 40; k > 0; --k) {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[(seed >> 16) % sizeof alphabet];
        }
        ASSERT_EQ(ReadAllLines(dir.Write("t.txt", text)), ListLines(text)) << i;
    }
}

// Around the end of a block: a CR LF pair cut by it ends one line, not two; a line longer than a
// block is read whole; a UTF-8 byte-order mark is left out.
TEST(LineReading, LinesCutByTheBlockEndComeWhole)
{
    TableFolder dir;
    constexpr size_t Block = size_t(256) << 10;
    const std::string row(99, 'x');
    std::string cut;
    while (cut.size() + row.size() + 2 < Block)
        cut += row + "\r\n";
    cut += std::string(Block - 1 - cut.size(), 'y') + "\r\nlast";
    const struct {
        const char *name;
        std::string text;
    } cases[] = {
        {"cut.txt", cut},
        {"cut-cr.txt", cut.substr(0, Block) + "\rnext\n"},
        {"long.txt", "a\n" + std::string(3 * Block + 5, 'z') + "\r\nb\r\n"},
        {"marked.txt", "\xEF\xBB\xBF"
                       "a,b\nc\n"},
        {"empty.txt", ""},
    };
    for (const auto &c : cases) {
        const std::string plain = c.text.starts_with("\xEF\xBB\xBF") ? c.text.substr(3) : c.text;
        EXPECT_EQ(ReadAllLines(dir.Write(c.name, c.text)), ListLines(plain)) << c.name;
    }
}

TEST(LineReading, AMissingFileSaysWhy)
{
    LineReader reader;
    EXPECT_FALSE(reader.Open("/nonexistent/folder/file.cdi"));
    EXPECT_NE(reader.Error(), "");
    std::string_view line;
    EXPECT_FALSE(reader.Next(line));
}

} // namespace
