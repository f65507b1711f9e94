// Receiver headers of induced-polarisation recordings: the in-place rewrite with its backup and its
// refusals, the summary rows, and the mesh planes written from a table's mesh.

#include "tables/filegrid.h"
#include "tables/ipheaders.h"

#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// Builds a receiver header with bare \n line ends and three sections the tests vary. The electrode
// table holds three rows and a count of 3 whatever channels says, so a test can set the channel
// count apart from the number of electrodes listed.
std::string Header(const std::string &txDipole = "1000 1200", const std::string &lineNumber = "100E",
                   const std::string &channels = "3")
{
    return "[START TIME]\n2021-05-04 10:11:12\n"
           "[APPLICATION]\nRecorder 2\n"
           "[SCAN CHANNELS]\n" +
           channels +
           "\n"
           "[SCAN DRIFT]\n 0.5 \n"
           "[Dipole Length]\n50\n"
           "[Tx Current (mAmp)]\n1500\n"
           "[Array Type]\nDipole-Dipole\n"
           "[Line Number]\n" +
           lineNumber +
           "\n"
           "[Tx Dipole]\n" +
           txDipole +
           "\n"
           "[Rx Electrodes]\n3\n"
           "ID  Line      Station   Depth   Gain Channel\n"
           "1  100E  1300  0  1 1\n"
           "2  100E  1350  0  1 2\n"
           "3  100E  1400  0  1 3\n"
           "[Rx Dipoles]\n"
           "No From To\n";
}

// Reads in binary so that \r\n reaches the comparisons unchanged on every platform. A file that
// can't be opened gives an empty string, not an error.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Built on getline, so an empty item between two separators is kept, but a separator at the very
// end adds no empty last item. Splitting at '\n' leaves the '\r' on each line, which is why the
// mesh expectations end in \r.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> out;
    std::string item;
    std::stringstream s(text);
    while (std::getline(s, item, separator))
        out.push_back(item);
    return out;
}

} // namespace

TEST(ReceiverHeaderRewrite, GoldenRewriteThenASecondRunIsRefused)
{
    TempFolder folder;
    const std::string path = folder / "R1.bi^";
    WriteBytes(path, Header());
    const std::string original = ReadAll(path);
    std::string reason;
    {
        FileGrid table(path);
        ASSERT_TRUE(table.WriteIPReceiverHeader(6700000, "555800", 200, reason)) << reason;
    }
    // The backup holds the file as loaded.
    const std::string backup = folder / "R1_backup_bin_hat.bak";
    std::string crlf;
    // The source was written with \n alone while the backup comes out with \r\n, so the expected
    // backup is the original with each line end widened, not a byte copy.
    for (char c : original)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadAll(backup), crlf);
    // The first argument is added to the transmitter and electrode stations: 1000 + 6700000 =
    // 6701000 and 1300 + 6700000 = 6701300. The text argument becomes the third value of the
    // dipole line, and the array type changes from Dipole-Dipole to Dipole-Pole. The remaining
    // sections keep their text.
    const std::string golden =
        "[START TIME]\r\n2021-05-04 10:11:12\r\n[APPLICATION]\r\nRecorder 2\r\n"
        "[SCAN CHANNELS]\r\n3\r\n[SCAN DRIFT]\r\n 0.5 \r\n[Dipole Length]\r\n50\r\n"
        "[Tx Current (mAmp)]\r\n1500\r\n[Array Type]\r\nDipole-Pole\r\n"
        "[Line Number]\r\n100E\r\n[Tx Dipole]\r\n"
        "6701000  6701200 555800    0             0\r\n"
        "[Rx Electrodes]\r\n3\r\nID  Line      Station   Depth   Gain Channel\r\n"
        "1  100E  6701300  0  1 1\r\n2  100E  6701350  0  1 2\r\n3  100E  6701400  0  1 3\r\n"
        "[Rx Dipoles]\r\nNo From To\r\n";
    EXPECT_EQ(ReadAll(path), golden);

    // Run again on the same file: refused, and neither the file nor the backup changes.
    FileGrid again(path);
    EXPECT_FALSE(again.WriteIPReceiverHeader(6700000, "555800", 200, reason));
    EXPECT_NE(reason.find("backup"), std::string::npos) << reason;
    EXPECT_EQ(ReadAll(path), golden);
    EXPECT_EQ(ReadAll(backup), crlf);

    // Without its backup the rewritten file is still recognised.
    std::filesystem::remove(backup);
    FileGrid third(path);
    // With no backup to find, the refusal has to come from the file itself, hence the different
    // reason. The check after it makes sure that a refused run doesn't leave a backup of the
    // rewritten text.
    EXPECT_FALSE(third.WriteIPReceiverHeader(6700000, "555800", 200, reason));
    EXPECT_NE(reason.find("rewritten already"), std::string::npos) << reason;
    EXPECT_EQ(ReadAll(path), golden);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST(ReceiverHeaderRewrite, ElectrodeRowsEndAtTheNextSectionAndBadInputIsRefused)
{
    TempFolder folder;
    ScriptedInteraction ui;
    std::string reason;
    {
        // A count that is no number would rewrite 32 lines; the rewrite stops at "[Rx Dipoles]".
        std::string text = Header();
        // The 17 characters replaced are the 15 of the section name, the line end and the digit 3.
        text.replace(text.find("[Rx Electrodes]\n3"), 17, "[Rx Electrodes]\nx");
        WriteBytes(folder / "A.bi^", text);
        FileGrid table(folder / "A.bi^");
        ASSERT_TRUE(table.WriteIPReceiverHeader(10, "T", 5, reason)) << reason;
        const std::string out = ReadAll(folder / "A.bi^");
        // The last electrode moves from 1400 to 1410, and the section after it must come through
        // untouched.
        EXPECT_NE(out.find("3  100E  1410  0  1 3\r\n[Rx Dipoles]\r\nNo From To\r\n"), std::string::npos)
            << out;
    }
    // The first dipole isn't a number. The second fits a 32-bit int on its own, but 2147483000 +
    // 6700000 = 2154183000 is past the limit of 2147483647.
    const struct {
        std::string tx;
        const char *why;
    } refused[] = {{"abc 1200", "transmitter dipole"}, {"2147483000 1", "transmitter dipole"}};
    for (const auto &c : refused) {
        // Both cases use the same path. That works because a refusal leaves no backup; one left by
        // the first case could get the second refused for the wrong reason, which the check on the
        // reason text would show.
        const std::string path = folder / "B.bi^";
        WriteBytes(path, Header(c.tx));
        const std::string before = ReadAll(path);
        FileGrid table(path);
        EXPECT_FALSE(table.WriteIPReceiverHeader(6700000, "555800", 200, reason)) << c.tx;
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_FALSE(std::filesystem::exists(folder / "B_backup_bin_hat.bak"));
    }
}

TEST(ReceiverHeaderSummary, RowsAndMarkers)
{
    TempFolder folder;
    const std::string header = SummariseIPHeaders(FileGrid(), true);
    EXPECT_EQ(Split(header.substr(0, header.size() - 1), ',').size(), 32u);

    // A case expects rows, a whole text, or, with both left empty, no output at all, as for the
    // .csv name. T2 has equal transmitter stations and so gives one Tx row of length 0, and its
    // single channel gives one electrode row. T4 to T7 lack one or more sections, and the marker
    // names the first one found missing. Its spelling is part of the output.
    const struct {
        std::string file, text;
        bool bin;
        std::vector<std::string> rows; // "ULine,Line,ArrayType,TxRx,East,North,Length" of each row
        std::string whole;             // or the whole result
    } cases[] = {
        {"T1.bi^",
         Header("1000 1200"),
         true,
         {"100ETx,100E,Dipole-Dipole,Tx,100,1000,200", "100ETx,100E,Dipole-Dipole,Tx,100,1200,200",
          "100ERxE,100E,Dipole-Dipole,RxE,100,1300,50", "100ERxE,100E,Dipole-Dipole,RxE,100,1350,50",
          "100ERxE,100E,Dipole-Dipole,RxE,100,1400,50"},
         ""},
        {"T2.BI^",
         Header("1000 1000", "7", "1"),
         false,
         {"7Tx,7,Dipole-Dipole,Tx,,1000,0", "100ERxE,7,Dipole-Dipole,RxE,100,1300,50"},
         ""},
        {"T3.csv", Header(), false, {}, ""},
        {"T4.bi^", "[Array Type]\nX\n", false, {}, "\"FOLDER/T4.bi^\",NO_SCAN_CHANNELS_FOUND\n"},
        {"T5.bi^",
         "[SCAN CHANNELS]\n2\n[Line Number]\n5\n",
         false,
         {},
         "\"FOLDER/T5.bi^\",NO_ARRAY_TYPE_FOUND\n"},
        {"T6.bi^",
         "[SCAN CHANNELS]\n2\n[Array Type]\nX\n",
         false,
         {},
         "\"FOLDER/T6.bi^\",NO_LINE_NUMER_FOUND\n"},
        {"T7.bi^",
         "[SCAN CHANNELS]\n2\n[Array Type]\nX\n[Line Number]\n5\n",
         false,
         {},
         "\"FOLDER/T7.bi^\",NO_TX_DIPOLE_FOUND\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder / c.file;
        WriteBytes(path, c.text);
        // The name differs from T1.bi^ in case, so the match must ignore case. The file stays in
        // the folder for the later cases, whose names don't match it.
        if (c.bin)
            WriteBytes(folder / "t1.BIN", std::string(1234, 'x'));
        const std::string out = SummariseIPHeaders(FileGrid(path), false);
        if (!c.whole.empty()) {
            std::string expected = c.whole;
            // The temporary folder is known only at run time, so the 6 characters of the
            // placeholder are swapped for its path.
            expected.replace(expected.find("FOLDER"), 6, folder.Path());
            EXPECT_EQ(out, expected);
            continue;
        }
        if (c.rows.empty()) {
            EXPECT_EQ(out, "");
            continue;
        }
        // Stops the test here, because back() on an empty string is undefined.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\n');
        const std::vector<std::string> lines = Split(out.substr(0, out.size() - 1), '\n');
        ASSERT_EQ(lines.size(), c.rows.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::string> cells = Split(lines[i], ',');
            // The cells are read by index below, so a short row must end the test first. The plain
            // split at commas holds only while no quoted cell contains one.
            ASSERT_EQ(cells.size(), 32u) << lines[i];
            EXPECT_EQ(cells[0], "\"" + path + "\"");
            std::string middle;
            for (size_t k = 1; k <= 7; ++k)
                middle += (k > 1 ? "," : "") + cells[k];
            EXPECT_EQ(middle, c.rows[i]);
            // Five rows mark the T1 case. The value follows the channel count, 3 or 1, as the
            // electrode section says 3 in both.
            EXPECT_EQ(cells[8], c.rows.size() == 5 ? "3" : "1"); // #Elec
            EXPECT_EQ(cells[9] + "|" + cells[10], "1500|0.5");   // current, drift
            EXPECT_EQ(cells[11] + "|" + cells[12] + "|" + cells[13],
                      "2021-05-04|10:11:12|2021-05-04_10:11:12");
            EXPECT_EQ(cells[14] + "|" + cells[15],
                      c.bin ? "t1.BIN|1234" : "_ERROR_NO_MATCHING_BIN_FILE_________|N/A");
            EXPECT_EQ(cells[16], " \"Recorder 2\"");
            EXPECT_EQ(cells[17], " \"\""); // a missing descriptive section
        }
    }
}

TEST(MeshPlanes, RectanglesPerFamilyClosedAndNumbered)
{
    TempFolder folder;
    ScriptedInteraction ui;
    WriteBytes(folder / "mesh.txt", "2 3 1\n1000 5000 100\n10 20\n3*50\n25\n");
    FileGrid table(folder / "mesh.txt");
    ASSERT_TRUE(table.WriteXYZPlanes(folder / "planes.csv"));
    const std::vector<std::string> lines = Split(ReadAll(folder / "planes.csv"), '\n');
    // Two, three and one cells have 3 + 4 + 2 = 9 bounding planes. Each takes five rows, its four
    // corners and the first again, so with the heading there are 1 + 9 * 5 = 46 lines. Plane p
    // starts at index 1 + 5 * (p - 1).
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[0], "X,Y,Z,Line,Plane\r");
    // Family 1 at x = 1000, 1010, 1030; family 2 at y = 5000 ... 5150; family 3 at z = 100, 75.
    EXPECT_EQ(lines[1], "1000.00,5000.00,100.00,1,1\r");
    EXPECT_EQ(lines[3], "1000.00,5150.00,75.00,1,1\r");
    EXPECT_EQ(lines[5], "1000.00,5000.00,100.00,1,1\r"); // closed
    EXPECT_EQ(lines[11], "1030.00,5000.00,100.00,3,1\r");
    // The fourth column runs on across the families, here from 3 to 4, while the fifth holds the
    // family. The width entry 3*50 stands for three widths of 50, which puts the last y at 5150.
    EXPECT_EQ(lines[16], "1000.00,5000.00,100.00,4,2\r");
    EXPECT_EQ(lines[32], "1030.00,5150.00,100.00,7,2\r");
    EXPECT_EQ(lines[45], "1000.00,5000.00,75.00,9,3\r");

    // Survey-sized origins keep their centimetres; a file without widths and an unwritable target fail.
    WriteBytes(folder / "far.txt", "1 1 1\n6543210.5 7123456.5 0\n0.25\n0.25\n0.25\n");
    FileGrid far(folder / "far.txt");
    ASSERT_TRUE(far.WriteXYZPlanes(folder / "far.csv"));
    // Index 6 is the first corner of the second plane: 6543210.5 + 0.25 = 6543210.75. Floats of
    // this size are 0.5 apart and couldn't hold it.
    EXPECT_EQ(Split(ReadAll(folder / "far.csv"), '\n')[6], "6543210.75,7123456.50,0.00,2,1\r");
    WriteBytes(folder / "empty.txt", "0 0 0\n1 2 3\n");
    EXPECT_FALSE(FileGrid(folder / "empty.txt").WriteXYZPlanes(folder / "empty.csv"));
    EXPECT_FALSE(table.WriteXYZPlanes(folder / "no/such/folder/planes.csv"));
    EXPECT_TRUE(ui.Saw("empty.txt holds no mesh"));
    EXPECT_TRUE(ui.Saw("no/such/folder/planes.csv"));
}

// Origins and widths are read to the centimetre: in a float 6123456.7 was 6123456.5.
TEST(MeshPlanes, OriginsAndWidthsAsTheMeshFileGivesThem)
{
    TempFolder folder;
    WriteBytes(folder / "mesh.txt", "1 1 1\n612345.7 6123456.7 310.3\n10.1\n20.2\n5.3\n");
    FileGrid table(folder / "mesh.txt");
    ASSERT_TRUE(table.WriteXYZPlanes(folder / "planes.csv"));
    const std::vector<std::string> lines = Split(ReadAll(folder / "planes.csv"), '\n');
    // One cell has two planes in each direction, so 1 + 6 * 5 = 31 lines.
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[1], "612345.70,6123456.70,310.30,1,1\r");
    // The third corner of the second plane takes in all three widths: 612345.7 + 10.1, 6123456.7 +
    // 20.2 and, since z runs downwards, 310.3 - 5.3.
    EXPECT_EQ(lines[8], "612355.80,6123476.90,305.00,2,1\r");
}
