// The decays of a ".tem" file read a line at a time against the same file read whole as a table: the
// same decays, bit for bit, the same channel times, direction and component counts, and the same
// notices, on written files with the odd rows real files have and on decays of other programs
// (../shared/realdata/aem).

#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/temreader.h"
#include "tests/model/sectionfixture.h"
#include "tests/support/scriptedinteraction.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace std::string_literals;

namespace {

// Comparing bits is stricter than ==, which takes 0 and -0 as equal, and it still works for NaN,
// which is not equal to itself.
uint32_t Bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

// The overload for doubles keeps a coordinate from being narrowed to float, which could hide a
// difference in its last bits.
uint64_t Bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

// Everything a read of the decays leaves in the section, floats as their bits, and what was shown.
std::string Described(const ModelSection &s, const ScriptedInteraction &ui)
{
    // Both readers' results become one text, so a single comparison covers them and a failure
    // prints both. A field that is not written here is not compared, so a new field of the decays
    // has to be added.
    std::ostringstream out;
    const eMProfile &p = *s.EMProfile;
    out << "reversed " << s.Reversed << " components " << s.HasComponents << " channels " << p.ChannelCount
        << "\ncounts";
    for (const auto &[name, n] : s.ComponentCounts)
        out << ' ' << name << '=' << n;
    out << "\ntimes";
    for (const EMTime &t : p.Times)
        out << ' ' << Bits(t.time) << '/' << Bits(t.width);
    for (const EMDecay &d : p.Decays) {
        // Each decay starts a new line with its station number. The UTF-16 test searches for
        // "\n100 " and depends on this.
        out << "\n"
            << d.Station << ' ' << Bits(d.East) << ' ' << Bits(d.North) << " [" << d.Component << "] "
            << d.HasModel << ' ' << d.Values.size() << ':';
        for (float v : d.Values)
            out << ' ' << Bits(v);
        for (const EMDecayPoint &q : d.Samples)
            out << ' ' << int(q.use) << '/' << Bits(q.weight) << '/' << Bits(q.observed) << '/'
                << Bits(q.model) << '/' << Bits(q.percentDifference) << '/'
                << Bits(q.weightedPercentDifference);
    }
    // The notices are part of the description, so the two readers must show the same texts in the
    // same order.
    for (const ScriptedInteraction::Shown &shown : ui.Log())
        out << "\n" << shown.kind << ": " << shown.caption << ": " << shown.text;
    return out.str();
}

// Runs the line reader and the table reader on the same files and hands back both descriptions for
// comparison.
class TemReading : public SectionFiles {
protected:
    // The decays of the ".tem" of that base name read both ways, described.
    std::pair<std::string, std::string> ReadBothWays(const std::string &base)
    {
        // The tests here never write this ".cdi". Its path only tells the readers where the ".tem"
        // with the same base name lies.
        const std::string sectionFile = Path(base + ".cdi");
        std::string described[2];
        for (const bool asTable : {false, true}) {
            // A new recorder and section for each reader, so that nothing left by the first can
            // show up in the description of the second.
            ScriptedInteraction ui;
            ModelSection section;
            if (asTable)
                ReadTEMDecaysAsTable(section, sectionFile);
            else
                ReadTEMDecays(section, sectionFile);
            // false is index 0, the read by line, and true is index 1, the table; the pair is
            // returned in that order.
            described[asTable] = Described(section, ui);
        }
        return {described[0], described[1]};
    }
};

std::string Lines(const std::vector<std::string> &lines, const std::string &end)
{
    // The line end also follows the last line, which is why the case without a final break puts
    // its text together by hand.
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

// Many rows: more than one block of the line reader, with component rows of stations going down.
std::string ManyRows(int stations, bool descending, const std::string &end)
{
    // Three rows per station, so the 3000 stations used below make 9000 rows. The ascending list
    // runs from 100000 to 129990, the descending one from 900000 down to 870010.
    std::string text = "LINE,STATION,EAST,NORTH,DTM,C,CURRENT,CH01,CH02,CH03" + end;
    char row[200];
    for (int i = 0; i < stations; ++i) {
        const int station = descending ? 900000 - 10 * i : 100000 + 10 * i;
        for (const char *c : {"X", "Y", "Z"}) {
            // The formats mix fixed, shortest and exponent notation. At i = 0 the current is 0.500
            // and the channels are 1.2345e+06, 3.3000e-07 and 0. The current cycles from 0.5 to 2
            // over seven stations, so the values are divided by changing, nonzero numbers.
            std::snprintf(row, sizeof row, "1000,%d,%.1f,7000000.25,312.75,%s,%.3f,%.5g,%.4e,%d", station,
                          500000 + 9.5 * i, c, 0.5 + (i % 7) * 0.25, 1.2345e6 / (i + 1),
                          3.3e-7 * (i % 13 + 1), i % 50);
            text += row + end;
        }
    }
    return text;
}

} // namespace

TEST_F(TemReading, EveryKindOfRowReadsAsTheTableReadsIt)
{
    // Three times, against which the cases with four and with two channel columns are the
    // mismatches.
    const std::string chn = "0.1,0.01\r\n0.2,0.02\r\n0.4,0.04\r\n";
    const std::string title = "LINE,STATION,EAST,NORTH,DTM,CH1,CH2,CH3";
    // A case holds no expected decays: the table's reading is the measure. A new odd row can be
    // added without working out its result, but the case then shows agreement only.
    struct Case {
        const char *name;
        std::string tem;
    } cases[] = {
        {"crlf", Lines({title, "1,100,5.5,6.25,300,9,8,7", "1,110,5.5,6.25,300,6,5,4"}, "\r\n")},
        {"lf", Lines({title, "1,100,5.5,6.25,300,9,8,7", "1,110,5.5,6.25,300,6,5,4"}, "\n")},
        {"cr", Lines({title, "1,100,5.5,6.25,300,9,8,7", "1,110,5.5,6.25,300,6,5,4"}, "\r")},
        {"no break at the end", title + "\r\n1,100,0,0,0,1,2,3\r\n1,110,0,0,0,4,5,6"},
        {"byte-order mark", "\xEF\xBB\xBF" + Lines({title, "1,100,0,0,0,1,2,3"}, "\r\n")},
        {"blank, short and comment lines", Lines({"", title, "", "1,10", "/ a comment of more than five",
                                                  "1,100,0,0,0,1,2,3", "  ", "", "1,110,0,0,0,4,5,6", "", ""},
                                                 "\r\n")},
        {"rows cut short, in the middle and at the end",
         Lines({title, "1,100,0,0,0,1,2,3", "1,105,0,0,0,1", "1,110,0,0,0,4,5,6", "1,120,0,0,0,7,8"},
               "\r\n")},
        {"text, stars and missing cells",
         Lines({title, "1,100,*,0,0,1,*,3", "1,110,0,,0,abc,5,", "1,x120,0,0,0,NaN,inf,-1e-3",
                "1,130,0,0,0,1e40,1e-50,12345678901234567890"},
               "\r\n")},
        {"quotes and blanks", Lines({title, "\"1\",\"100\",0,0,0,\"1\",\"2\",\"3\"", "1 110 0 0 0 4 5 6",
                                     "1, 120 ,0,0,0, 7,8 ,9", "\"1,x\",130,0,0,0,\"4\"\"\",5,6"},
                                    "\r\n")},
        {"header below titles, channel file named",
         Lines({"ChannelFile:chn\\kind.chn", "Survey of the north block", "", title, "1,100,0,0,0,1,2,3"},
               "\r\n")},
        {"components and current, listed downwards",
         Lines({"LINE,STATION,EAST,NORTH,DTM,C,CURRENT,CH1,CH2,CH3", "1,130,0,0,0,X,2,9,8,7",
                "1,130,0,0,0,Y,0,9,8,7", "1,120,0,0,0,X,4,6,5,4", "1,120,0,0,0,Y,,6,5,4",
                "1,110,0,0,0,X,1,3,2,1", "1,110,0,0,0,Y,1,3,2,1", "1,100,0,0,0,X,1,1,1,1"},
               "\r\n")},
        {"more channel columns than times",
         Lines({"LINE,STATION,EAST,NORTH,DTM,CH01,CH02,CH03,CH04", "1,100,0,0,0,9,8,7,6"}, "\r\n")},
        {"fewer channel columns than times",
         Lines({"LINE,STATION,EAST,NORTH,DTM,CH1,CH2", "1,100,0,0,0,9,8"}, "\r\n")},
        {"header after the top rows",
         Lines({"a row 1", "a row 2", "a row 3", "a row 4", "a row 5", "a row 6", "a row 7", "a row 8",
                "a row 9", "a row 10", title, "1,100,0,0,0,1,2,3"},
               "\r\n")},
        {"header in the last of the top rows",
         Lines({"a row 1", "a row 2", "a row 3", "a row 4", "a row 5", "a row 6", "a row 7", "a row 8",
                "a row 9", title, "1,100,0,0,0,1,2,3"},
               "\r\n")},
        {"only the header", title + "\r\n"},
        {"empty", ""},
        {"binary", Lines({title, "1,100,0,0,0,1,2,3"}, "\r\n") + "1,110,0,0\0,0,4,5,6\r\n"s},
        {"many rows", ManyRows(3000, false, "\r\n")},
        {"many rows listed downwards", ManyRows(3000, true, "\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The position in the array gives each case its own files, C0, C1 and so on, so no case
        // can pick up the companion of another. The loop must take c by reference, as the
        // subtraction needs the address of the element itself.
        const std::string base = "C" + std::to_string(&c - cases);
        // Line ends, byte-order mark and zero byte are what the cases are about, so the text is
        // written raw rather than as a list of lines.
        WriteRaw(base + ".chn", chn);
        WriteRaw(base + ".tem", c.tem);
        // From the second case on the folder already exists; create_directory then returns false
        // and doesn't throw.
        std::filesystem::create_directory(Path("chn"));
        WriteRaw("chn/kind.chn", chn);
        const auto [byLine, asTable] = ReadBothWays(base);
        EXPECT_EQ(byLine, asTable);
    }
}

TEST_F(TemReading, UtfSixteenTextReadsAsTheTableReadsIt)
{
    const std::string text =
        Lines({"LINE,STATION,EAST,NORTH,DTM,CH1", "1,100,0,0,0,9", "1,110,0,0,0,8"}, "\r\n");
    // FF FE marks little-endian UTF-16. Following each character with a zero byte is a right
    // encoding only because the text is plain ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char ch : text)
        utf16 += std::string{ch, '\0'};
    WriteRaw("U.chn", "0.1,0.01\r\n");
    WriteRaw("U.tem", utf16);
    const auto [byLine, asTable] = ReadBothWays("U");
    EXPECT_EQ(byLine, asTable);
    // Equality alone would also hold if neither reader understood the encoding, so station 100
    // must really be there.
    EXPECT_NE(byLine.find("\n100 "), std::string::npos) << byLine;
}

TEST_F(TemReading, ARowOfBlanksHoldsNoDecay)
{
    // Longer than the lines the table leaves out, yet without a cell.
    WriteRaw("B.chn", "0.1,0.01\r\n");
    WriteRaw(
        "B.tem",
        "LINE,STATION,EAST,NORTH,DTM,CH1\r\n1,100,0,0,0,9\r\n      \r\n\t\t\t\t\t\t\r\n1,110,0,0,0,8\r\n");
    // Each reader is checked against the expected stations themselves, not only against the other
    // reader.
    for (const bool asTable : {false, true}) {
        SCOPED_TRACE(asTable);
        ScriptedInteraction ui;
        ModelSection section;
        if (asTable)
            ReadTEMDecaysAsTable(section, Path("B.cdi"));
        else
            ReadTEMDecays(section, Path("B.cdi"));
        std::vector<int32_t> stations;
        for (const EMDecay &d : section.EMProfile->Decays)
            stations.push_back(d.Station);
        EXPECT_EQ(stations, (std::vector<int32_t>{100, 110}));
        // A row of blanks must not be reported as a row cut short either, so no notice may appear.
        EXPECT_TRUE(ui.Log().empty());
    }
}

TEST_F(TemReading, DecaysOfOtherProgramsReadAsTheTableReadsThem)
{
    // The real data is optional: without the folder the test is skipped, not failed.
    const std::string folder = std::string(KORVEL_REALDATA) + "/aem";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no real-data folder at " << KORVEL_REALDATA;
    // Each source's decay columns "<prefix>_time_<seconds>" become channels, one row per source row and
    // component, every cell as the source wrote it.
    struct Source {
        const char *file;
        std::vector<std::string> components;
        // The number of data rows, without the title row.
        size_t rows;
    } sources[] = {{"tempest_saline_clay.csv", {"S0X", "S0Z"}, 79}, {"skytem_saline_clay.csv", {"S0Z"}, 79}};
    for (const Source &source : sources) {
        SCOPED_TRACE(source.file);
        std::ifstream in(folder + "/" + source.file);
        std::string line;
        std::vector<std::vector<std::string>> rows;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::vector<std::string> cells;
            std::stringstream split(line);
            for (std::string cell; std::getline(split, cell, ',');)
                cells.push_back(cell);
            rows.push_back(cells);
        }
        // A file that can't be opened leaves no rows, and this stops the test before rows[0] is
        // used below.
        ASSERT_EQ(rows.size(), source.rows + 1);
        const std::vector<std::string> &titles = rows[0];
        // One list per component, in the order of the source's columns, so that entry i of each
        // list becomes channel i + 1.
        std::vector<std::vector<size_t>> channelColumns(source.components.size());
        std::string chn;
        for (size_t k = 0; k < source.components.size(); ++k)
            for (size_t c = 0; c < titles.size(); ++c)
                if (titles[c].rfind(source.components[k] + "_time_", 0) == 0) {
                    channelColumns[k].push_back(c);
                    // The components share one channel file, so the times come from the first one
                    // alone. The 6 is the length of "_time_": for S0X the seconds start at
                    // position 9 of the title.
                    if (k == 0)
                        chn += titles[c].substr(source.components[k].size() + 6) + ",0.0001\r\n";
                }
        const size_t channels = channelColumns[0].size();
        // Also catches titles that no longer match the prefix, which would leave the list empty.
        ASSERT_GT(channels, 10u);
        std::string tem = "LINE,STATION,EAST,NORTH,DTM,C";
        for (size_t i = 1; i <= channels; ++i)
            tem += ",CH" + std::to_string(i);
        tem += "\r\n";
        for (size_t r = 1; r < rows.size(); ++r)
            for (size_t k = 0; k < source.components.size(); ++k) {
                const std::vector<std::string> &cells = rows[r];
                // The cells are copied as text, with no conversion to a number and back, so the
                // readers meet the source's own spelling. Row 1 becomes station 110 and row 79
                // station 890.
                tem += "1000," + std::to_string(100 + 10 * r) + "," + cells[2] + "," + cells[3] + "," +
                       cells[5] + "," + source.components[k];
                for (size_t i = 0; i < channels; ++i)
                    tem += "," + cells[channelColumns[k][i]];
                tem += "\r\n";
            }
        // The second source overwrites the files of the first; by then the reads of the first are
        // done.
        WriteRaw("R.chn", chn);
        WriteRaw("R.tem", tem);
        const auto [byLine, asTable] = ReadBothWays("R");
        EXPECT_EQ(byLine, asTable);

        // A further read checked against the source itself, since two readers that drop the same
        // rows would still agree. The first source must give 79 * 2 = 158 decays, the second 79.
        ScriptedInteraction ui;
        ModelSection section;
        ReadTEMDecays(section, Path("R.cdi"));
        const eMProfile &p = *section.EMProfile;
        ASSERT_EQ(p.Decays.size(), source.rows * source.components.size());
        ASSERT_EQ(p.Times.size(), channels);
        // The first and last values of the source, as the number parser reads them.
        const EMDecay &last = p.Decays.back();
        EXPECT_EQ(last.Station, int32_t(100 + 10 * source.rows));
        EXPECT_EQ(last.Component, source.components.back());
        // The written table has no CURRENT column, so the observed value is the source's number
        // undivided and can be compared with strtof of its text bit for bit.
        EXPECT_EQ(Bits(last.Samples.back().observed),
                  Bits(std::strtof(rows.back()[channelColumns.back().back()].c_str(), nullptr)));
        // The stations rise with the rows, so the first decay is the first data row and its first
        // component.
        EXPECT_EQ(Bits(p.Decays[0].Samples[0].observed),
                  Bits(std::strtof(rows[1][channelColumns[0][0]].c_str(), nullptr)));
        EXPECT_TRUE(ui.Log().empty());
    }
}
