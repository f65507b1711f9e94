// The ".con" polyline and ".ipd" point overlays.

#include "tables/mapinfotab.h"

#include "tests/support/scriptedinteraction.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A ".con" file built byte by byte: the signature, the extents, then a block per polyline.
class ConWriter {
public:
    // The header takes 50 bytes: the integer 22, 12 zero bytes, 18 filler bytes and the four
    // extents, both of x before both of y.
    ConWriter(float xMin, float xMax, float yMin, float yMax)
    {
        Int(22);
        bytes_.append(12, '\0');
        bytes_.append(18, 'h');
        for (float v : {xMin, xMax, yMin, yMax})
            Float(v);
    }
    // The count is written as given and never checked against xyz, so a test can announce more
    // vertices than it supplies. A block is 38 bytes and then 12 for each vertex; returning the
    // writer lets calls be chained.
    ConWriter &Block(int32_t count, const std::vector<float> &xyz)
    {
        bytes_.append(12, 'b');
        Int(count);
        bytes_.append(22, 'b');
        for (float v : xyz)
            Float(v);
        return *this;
    }
    std::string Bytes() const { return bytes_; }

private:
    void Int(int32_t v) { Word(static_cast<uint32_t>(v)); }
    void Float(float v)
    {
        // The bits are copied, since a cast to an integer would convert the value instead.
        uint32_t w;
        std::memcpy(&w, &v, 4);
        Word(w);
    }
    void Word(uint32_t w)
    {
        // The low byte goes first whatever the byte order of the machine running the test.
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    }
    std::string bytes_;
};

} // namespace

TEST(ConOverlay, PolylinesUntilASmallCount)
{
    ScriptedInteraction interaction;
    TableFolder folder;
    // The block after the zero count announces 5 vertices and has none. A reader that went on past
    // the zero would run off the end of the file, so this case shows that it stops there.
    const std::string two = ConWriter(1, 9, 2, 8)
                                .Block(3, {1, 2, 0, 3, 4, 0, 5, 6, 0})
                                .Block(2, {7, 8, 0, 9, 2, 0})
                                .Block(0, {})
                                .Block(5, {})
                                .Bytes();
    struct Case {
        std::string name, bytes;
        std::vector<size_t> vertices;
    } cases[] = {
        {"two.con", two, {3, 2}},
        {"none.CON", ConWriter(1, 9, 2, 8).Block(1, {1, 2, 3}).Bytes(), {}},
        {"zero.con", ConWriter(1, 9, 2, 8).Block(0, {}).Bytes(), {}},
        {"headeronly.con", ConWriter(1, 9, 2, 8).Bytes(), {}},
        // Ends after a whole block without a closing one: the list ends there.
        {"unended.con", ConWriter(1, 9, 2, 8).Block(2, {7, 8, 0, 9, 2, 0}).Bytes(), {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TabGrid layer(folder.Write(c.name, c.bytes), true, false, false, false, false, false);
        EXPECT_TRUE(layer.Loaded && layer.Vector && layer.FeaturesInMemory);
        // The extents come from the header, so they hold for the files without a single polyline
        // too.
        EXPECT_EQ(layer.WorldExtents[0].min, 1);
        EXPECT_EQ(layer.WorldExtents[1].max, 8);
        ASSERT_EQ(layer.Features.size(), c.vertices.size());
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            EXPECT_EQ(layer.Features[i]->points.size(), c.vertices[i]);
            // A polyline's only text is its number, counted from 1.
            EXPECT_EQ(layer.Features[i]->texts, std::vector<std::string>{std::to_string(i + 1)});
        }
    }
    // Opens the file the loop wrote, to check the coordinates of the second polyline's last
    // vertex.
    TabGrid layer(folder.Path() + "two.con", true, false, false, false, false, false);
    EXPECT_EQ(layer.Features[1]->points[1].x, 9);
    EXPECT_EQ(layer.Features[1]->points[1].y, 2);
    // A list without polylines, or one that just ends after a whole block, is no error.
    EXPECT_TRUE(interaction.Texts("error").empty());
}

TEST(ConOverlay, BadFilesGiveAnEmptyLayer)
{
    ScriptedInteraction interaction;
    TableFolder folder;
    // This file has 50 + 38 + 24 = 112 bytes. Without its last 5 it ends inside the second
    // vertex's y; its first 30 bytes stop before the extents.
    const std::string good = ConWriter(0, 1, 0, 1).Block(2, {0, 0, 0, 1, 1, 0}).Bytes();
    struct Case {
        std::string name, bytes;
        bool message;
    } cases[] = {
        {"huge.con", ConWriter(0, 1, 0, 1).Block(2, {0, 0, 0, 1, 1, 0}).Block(0x7FFFFFFF, {1, 2, 3}).Bytes(),
         true},
        {"cut.con", good.substr(0, good.size() - 5), true},
        {"short.con", good.substr(0, 30), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the messages of the case before, so that the single error counted below belongs
        // to this file.
        interaction.Clear();
        const std::string path = folder.Write(c.name, c.bytes);
        TabGrid layer(path, true, false, false, false, false, false);
        EXPECT_FALSE(layer.Loaded);
        EXPECT_FALSE(layer.Vector);
        EXPECT_FALSE(layer.FeaturesInMemory);
        // In huge.con a good polyline comes before the impossible count, and it must be dropped as
        // well.
        EXPECT_TRUE(layer.Features.empty()) << "no partial list";
        ASSERT_EQ(interaction.Texts("error").size(), 1u);
        EXPECT_NE(interaction.Texts("error")[0].find(path), std::string::npos);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    // A file without the signature is shown as text, as any other table.
    TabGrid text(folder.Write("contours.con", "x,y\n1,2\n"), true, false, false, false, false, false);
    EXPECT_FALSE(text.Loaded);
    EXPECT_TRUE(text.Features.empty());
    EXPECT_EQ(text.RowCount, 2);
}

TEST(IpdOverlay, PointsAfterFourHeadingRows)
{
    ScriptedInteraction interaction;
    TableFolder folder;
    std::string text = "Title\nSurvey\nUnits m\nX,Y,Value\n";
    // The fourth point gets an x that is no number; the other rows count up from 500000 and
    // 7000000.
    for (int i = 0; i < 10; ++i)
        text += (i == 3 ? std::string("abc") : std::to_string(500000 + i)) + "," +
                std::to_string(7000000 + i) + ",1\n";
    TabGrid layer(folder.Write("points.ipd", text), true, false, false, false, false, false);
    EXPECT_TRUE(layer.Loaded && layer.Vector && layer.FeaturesInMemory);
    ASSERT_EQ(layer.Features.size(), 10u);
    EXPECT_EQ(layer.Features[0]->points.size(), 1u);
    EXPECT_EQ(layer.Features[9]->points[0].y, 7000009);
    // An x that can't be read becomes -99999 and the point stays in the list, so features and data
    // rows keep the same order.
    EXPECT_EQ(layer.Features[3]->points[0].x, -99999);
    EXPECT_TRUE(layer.Features[0]->texts.empty());
    // The four heading rows and ten points also remain as rows of text.
    EXPECT_EQ(layer.RowCount, 14);
    EXPECT_EQ(layer.XColumn, -1);

    // A binary file under that name: a message, no points.
    std::string binary(300, '\0');
    binary[10] = 7;
    const std::string path = folder.Write("binary.ipd", binary);
    TabGrid bad(path, true, false, false, false, false, false);
    EXPECT_TRUE(bad.Features.empty());
    EXPECT_EQ(bad.RowCount, 0);
    // The layer loaded first shares this log, so one entry in all also shows that the good file
    // raised no message.
    EXPECT_EQ(interaction.Log().size(), 1u);
    EXPECT_TRUE(interaction.Saw("binary.ipd"));
    EXPECT_EQ(ReadBytes(path), binary);
}
