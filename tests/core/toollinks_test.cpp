// The main window's link decisions without widgets: read-out text, sample interval, cursor-link file
// and typed window place.

#include "core/toollinks.h"
#include "tests/support/scriptedinteraction.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads in binary mode so that a stray line end would show up in the comparison. A file that does
// not exist gives an empty string, which fails the comparisons below.
std::string CursorFileBytes(const std::string &folder)
{
    std::ifstream in(folder + "/_cursor.csv", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ToolLinks, MemoryReadoutShowsTheWorkingSetInK)
{
    // 12,641,280 bytes are exactly 12,345 times 1024. Dividing 6 GiB by 1024 would give 6,291,456,
    // three more than the text expected next, so the factor is slightly below 1/1024 and the
    // result has to be rounded: cutting it off would show 12,344 here.
    EXPECT_EQ(MemoryReadoutText("   Memory: ", 12641280), "   Memory:    12,345 K   ");
    EXPECT_EQ(MemoryReadoutText("   Memory: ", int64_t(6) << 30),
              "   Memory:    6,291,453 K   "); // past 32 bits, with the counters' own factor
}

TEST(ToolLinks, SampleIntervalStaysWithinOneTo32767)
{
    struct Case {
        int current;
        bool accepted;
        const char *answer;
        // Empty means that there is nothing to store: the question was cancelled, the text is no
        // usable number, or the value equals the current one after being raised to 1.
        std::optional<int> result;
        bool refused = false; // told that the setting cannot hold it
    };
    const Case cases[] = {
        {1, true, "5", 5},
        {5, true, "-3", 1},
        {5, true, "0", 1},            // 0 would divide by zero in the query
        {1, true, "0", std::nullopt}, // raised to the same value
        {1, true, "32767", 32767},
        {1, true, "40000", std::nullopt, true}, // the setting holds 16 bits: refused, never 32767
        {1, true, "99999999999", std::nullopt, true},
        {1, true, "x", std::nullopt},
        {1, true, "", std::nullopt},
        {1, false, "5", std::nullopt}, // cancelled
        {5, true, "5", std::nullopt},
    };
    for (const Case &c : cases) {
        // A new one for each case, made before the call, so that the messages counted belong to
        // this answer alone.
        ScriptedInteraction ui;
        EXPECT_EQ(SampleIntervalAnswer(c.current, c.accepted, c.answer), c.result)
            << c.current << " -> '" << c.answer << "'";
        const std::vector<std::string> errors = ui.Texts("error");
        EXPECT_EQ(errors.size(), c.refused ? 1u : 0u) << c.answer;
        // The count above is only an EXPECT, so the loop goes on after a mismatch; without the
        // second condition a missing message would index an empty vector.
        if (c.refused && !errors.empty()) {
            EXPECT_EQ(errors[0],
                      "Database Sample Interval must be a whole number of records from 1 to 32767, not " +
                          std::string(c.answer) + ".");
        }
    }
}

TEST(ToolLinks, CursorFileHoldsExactlyThePositionAndIsReplacedWhole)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::string reason;
    ASSERT_TRUE(WriteCursorLinkFile(folder, 512345, 7012345, reason)) << reason;
    EXPECT_EQ(CursorFileBytes(folder), "512345,7012345"); // 14 bytes, no line end
    ASSERT_TRUE(WriteCursorLinkFile(folder, 600000, 7100000, reason)) << reason;
    EXPECT_EQ(CursorFileBytes(folder), "600000,7100000");
    // Zero or a negative value in either coordinate means no position. The call then returns false
    // with an empty reason, which lets a caller tell this from a write that failed.
    for (const auto &[east, north] : {std::pair{0, 7012345}, {512345, 0}, {-5, 7012345}, {512345, -1}}) {
        EXPECT_FALSE(WriteCursorLinkFile(folder, east, north, reason)) << east << "," << north;
        EXPECT_EQ(reason, "") << "no position is no failure";
    }
    // The refused positions left the last good one in place, neither emptying nor deleting the
    // file.
    EXPECT_EQ(CursorFileBytes(folder), "600000,7100000");
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("_cursor.csv")});
    // A missing folder is not created; the reason carries the system's own error text.
    EXPECT_FALSE(WriteCursorLinkFile(folder + "/missing", 512345, 7012345, reason));
    EXPECT_EQ(reason, std::strerror(ENOENT));
}

TEST(ToolLinks, TypedWindowPlaceNeedsAllFourEdits)
{
    // The texts go in as top, left, width, height, so top comes before left.
    const auto place = PlaceFromTexts("20", "30", "640", "480");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->top, 20);
    EXPECT_EQ(place->left, 30);
    EXPECT_EQ(place->width, 640);
    EXPECT_EQ(place->height, 480);
    // One empty text is enough to give no place at all, whereas texts that are no numbers fall
    // back to 10, 10, 400 and 400 below.
    EXPECT_FALSE(PlaceFromTexts("20", "30", "", "480"));
    const auto fallback = PlaceFromTexts("a", "b", "c", "d");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->top, 10);
    EXPECT_EQ(fallback->left, 10);
    EXPECT_EQ(fallback->width, 400);
    EXPECT_EQ(fallback->height, 400);
}
