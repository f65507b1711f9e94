/*
 * Small model tables are written to disk and loaded through ModelSection, and the resulting
 * stations, layers and line name are compared with values that can be worked out from the rows.
 * The fixture adds the layout of ".mtm" files to the file helpers it inherits, so a test gives
 * just titles and data rows. Where messages matter, a ScriptedInteraction is created before the
 * load and its log is read afterwards. Failed loads are checked from both sides: what the loader
 * returns and says, and what is left in the section.
 */
#include "model/modelsection.h"
// The readers of the model tables of other programs (".mtm", ".ipm") and of the ".awb" topography
// model, on small files written by the tests.

#include "sectionfixture.h"
#include "tests/support/otherformats.h"
#include "tests/support/scriptedinteraction.h"

#include <gtest/gtest.h>

namespace {

class OtherReaders : public SectionFiles {
protected:
    // MtmLines puts the titles and rows at the depth where LoadMTM looks for them, so callers need
    // not count the lines above.
    std::string WriteMtm(const std::string &name, const std::string &titles,
                         const std::vector<std::string> &rows)
    {
        return Write(name, MtmLines(titles, rows));
    }
};

} // namespace

TEST_F(OtherReaders, MtmReadsTitlesFromRow28AndLayersDownToTheOpenBottom)
{
    ScriptedInteraction ui;
    // Station 20 comes before station 10 in the file and has three layers against two. The section
    // must sort the stations upwards and note in Reversed that it turned them round.
    const std::string path = WriteMtm("A.mtm", "Line,Stn,GridEast,GridNorth,Elevation,ResInv",
                                      {"L5,20,500,600,100,10", "L5,20,500,600,90,20", "L5,20,500,600,70,30",
                                       "L5,10,490,600,101,11", "L5,10,490,600,91,21"});
    ModelSection section;
    ASSERT_TRUE(section.LoadMTM(path));
    EXPECT_TRUE(ui.Log().empty());
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{10, 20}));
    EXPECT_TRUE(section.Reversed);
    EXPECT_EQ(section.LineName, "L5");
    // The station with the most rows sets the count: three for station 20, although station 10 has
    // two.
    EXPECT_EQ(section.LayerCount, 3);
    // After the sorting, index 1 is station 20, the first one in the file.
    const modelStation &s = section.Stations[1];
    EXPECT_EQ(Tops(section, s), (std::vector<float>{100, 90, 70}));
    // Each thickness is the drop to the next elevation: 100 - 90 = 10 and 90 - 70 = 20. The last
    // row has nothing below it, so it gets the mark of an open layer, -999.9.
    EXPECT_EQ(Thicknesses(section, s), (std::vector<float>{10, 20, -999.9f}));
    EXPECT_EQ(Resistivities(section, s), (std::vector<float>{10, 20, 30}));
    EXPECT_FLOAT_EQ(s.SurfaceRL, 100);
    EXPECT_FLOAT_EQ(s.East, 500);
    EXPECT_FALSE(section.ConductivityData);
}

TEST_F(OtherReaders, ModelTableTitleSearch)
{
    struct Case {
        const char *name;
        bool ipm;
        // True puts the titles on the first line, with four filler lines before the data; false
        // goes through WriteMtm.
        bool titlesInRow0;
        std::string titles;
        bool loads;
        std::string said; // in the message, when one is shown
        float resistivity;
    };
    const Case cases[] = {
        {"mtm falls back to res", false, false, "Line,Stn,GridEast,GridNorth,Elevation,Resistivity", true, "",
         10},
        {"mtm without a value column", false, false, "Line,Stn,GridEast,GridNorth,Elevation,Sigma", false,
         "must have field titled \"ResInv\"", 0},
        {"mtm titles in row 0 are not found", false, true, "Line,Stn,GridEast,GridNorth,Elevation,ResInv",
         false, "must have field titled \"Line\"", 0},
        {"ipm", true, true, "Stn,GridE,GridN,Elev,InvRes", true, "", 10},
        {"ipm without an RL", true, true, "Stn,GridE,GridN,Height,InvRes", false,
         "must have field titled \"Elev\"", 0},
        // No title gives the station numbers ("GridE" is no "east"): no row could become a station.
        {"ipm without a station title", true, true, "Line,GridE,GridN,Elev,InvRes", false,
         "must have field titled \"Stn\"", 0},
    };
    // Numbers the files, so that no case writes over the file of another.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        // Both rows belong to station 20, which makes one station of two layers. In the ".ipm"
        // rows GridE changes from 500 to 501, so the line name shows which row it came from.
        std::vector<std::string> rows =
            c.ipm ? std::vector<std::string>{"20,500,600,100,10", "20,501,600,90,20"}
                  : std::vector<std::string>{"L5,20,500,600,100,10", "L5,20,500,600,90,20"};
        std::string path;
        if (c.titlesInRow0) {
            std::vector<std::string> lines{c.titles, "u", "u", "u", "u"};
            lines.insert(lines.end(), rows.begin(), rows.end());
            path = Write("t" + std::to_string(n++) + (c.ipm ? ".ipm" : ".mtm"), lines);
        } else {
            path = WriteMtm("t" + std::to_string(n++) + ".mtm", c.titles, rows);
        }
        ModelSection section;
        EXPECT_EQ(c.ipm ? section.LoadIPM(path) : section.LoadMTM(path), c.loads);
        EXPECT_EQ(section.Loaded, c.loads);
        if (!c.loads) {
            // No section of null values is drawn as if it were one.
            EXPECT_TRUE(section.Stations.empty());
            ASSERT_EQ(ui.Texts("error").size(), 1u);
            // With position 0, rfind can match only at the start: the message has to begin with
            // the path.
            EXPECT_EQ(ui.Texts("error")[0].rfind(path, 0), 0u);
            EXPECT_NE(ui.Texts("error")[0].find(c.said), std::string::npos) << ui.Texts("error")[0];
            continue;
        }
        ASSERT_EQ(section.Stations.size(), 1u);
        EXPECT_FLOAT_EQ(section.LayersOf(section.Stations[0])[0].Resistivity, c.resistivity);
        // The ".ipm" line name is the GridE text of the last data row.
        EXPECT_EQ(section.LineName, c.ipm ? "501" : "L5");
    }
}

TEST_F(OtherReaders, AwbBuildsFiveLayersFromTheDepthsOfTheirTops)
{
    // Five resistivities but four depths: the first layer starts at the surface and needs no depth
    // of its own.
    const std::vector<float> res{1, 2, 3, 4, 5}, tops{10, 25, 45, 70};
    const std::string path =
        Write("A.awb", {AwbTitles(), AwbRow("L9", 700, 5000, 200, res, tops),
                        AwbRow("L9", 701, 5000.7f, 201, res, tops), AwbRow("L9", 700, 5040, 202, res, tops),
                        AwbRow("L9", 702, 4980, 203, res, tops)});
    ModelSection section;
    ScriptedInteraction ui;
    ASSERT_TRUE(section.LoadAWB(path));
    EXPECT_TRUE(ui.Log().empty());
    // North spans more than East: stations by North; 5000.7 repeats 5000 and adds nothing.
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{4980, 5000, 5040}));
    EXPECT_EQ(section.LayerCount, 5);
    EXPECT_EQ(section.LineName, "L9");
    const modelStation &s = section.Stations[1];
    // The first row at this North wins: 200, not the 201 of the row at 5000.7.
    EXPECT_FLOAT_EQ(s.SurfaceRL, 200);
    // Differences of successive depths, starting from the surface: 10 - 0, 25 - 10, 45 - 25 and 70
    // - 45, then the open layer.
    EXPECT_EQ(Thicknesses(section, s), (std::vector<float>{10, 15, 20, 25, -999.9f}));
    // The surface less each depth: 200 - 0, 200 - 10, 200 - 25, 200 - 45 and 200 - 70.
    EXPECT_EQ(Tops(section, s), (std::vector<float>{200, 190, 175, 155, 130}));
    EXPECT_EQ(Resistivities(section, s), res);
    EXPECT_EQ(s.Identifier, 0);

    // On an east-west line the stations go by East.
    const std::string ew = Write("B.awb", {AwbTitles(), AwbRow("L9", 700, 5000, 200, res, tops),
                                           AwbRow("L9", 760, 5001, 200, res, tops)});
    // The section is used again, so the three stations of the first file must give way to these
    // two. East spans 60 here and North only 1.
    ASSERT_TRUE(section.LoadAWB(ew));
    EXPECT_EQ(StationNumbers(section), (std::vector<int32_t>{700, 760}));
}

TEST_F(OtherReaders, BadFilesSayWhyAndLeaveNoSection)
{
    const std::vector<float> res{1, 2, 3, 4, 5}, tops{10, 25, 45, 70};
    const std::string awbRow = AwbRow("L9", 700, 5000, 200, res, tops);
    struct Case {
        const char *name;
        std::string file, bytes;
        bool loads;
        size_t stations;
        std::string said;
    };
    // A file cut within its last row still loads the whole rows before the cut, with a warning.
    // The case without station numbers loads too, but with no stations, so a true result does not
    // promise any. The binary case gives its length of 12, since a string built from the literal
    // alone would end at the first zero byte.
    const Case cases[] = {
        {"awb without titles", "a.awb", awbRow + "\r\n" + awbRow + "\r\n", false, 0, "\"Line\""},
        {"awb cut within a row", "b.awb", AwbTitles() + "\r\n" + awbRow + "\r\n" + awbRow.substr(0, 40), true,
         1, "may be truncated"},
        {"ipm cut within a row", "c.ipm",
         "Stn,GridE,GridN,Elev,InvRes\r\n\r\n\r\n\r\n\r\n20,500,600,100,10\r\n21,5", true, 1,
         "may be truncated"},
        {"ipm binary", "d.ipm", std::string("Stn,GridE\0\0\0", 12), false, 0, "binary"},
        {"mtm empty", "e.mtm", "", false, 0, "\"Line\""},
        {"mtm cut within a row", "g.mtm",
         [] {
             std::string text;
             for (const std::string &line : MtmLines("Line,Stn,GridEast,GridNorth,Elevation,ResInv",
                                                     {"L1,20,500,600,100,10", "L1,21,510,600,100,10"}))
                 text += line + "\r\n";
             // The third row breaks off in its GridEast and has no line end, which leaves the two
             // whole stations.
             return text + "L1,22,5";
         }(),
         true, 2, "may be truncated"},
        {"ipm without titles", "h.ipm", "20,500,600,100,10\r\n\r\n\r\n\r\n\r\n21,510,600,90,20\r\n", false, 0,
         "\"GridE\""},
        {"mtm without station numbers", "f.mtm",
         std::string(28, '\n') + "Line,Stn,GridEast,GridNorth,Elevation,ResInv\r\nu\r\nL1,x,1,2,3,4\r\n",
         true, 0, "no station number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInteraction ui;
        const std::string path = WriteRaw(c.file, c.bytes);
        ModelSection section;
        const bool awb = c.file.ends_with(".awb"), ipm = c.file.ends_with(".ipm");
        EXPECT_EQ(awb ? section.LoadAWB(path) : ipm ? section.LoadIPM(path) : section.LoadMTM(path), c.loads);
        EXPECT_EQ(section.Stations.size(), c.stations);
        // One message for each case, whether the load failed or went through with a warning. The
        // checks below index it, so the test must stop here if there is none.
        ASSERT_EQ(ui.Log().size(), 1u);
        EXPECT_EQ(ui.Log()[0].text.rfind(path, 0), 0u) << ui.Log()[0].text;
        EXPECT_NE(ui.Log()[0].text.find(c.said), std::string::npos) << ui.Log()[0].text;
    }
    // A missing file is a failed load that keeps what the section held.
    ModelSection section;
    // Put in by hand, so that a load that emptied the section before finding the file missing
    // would show.
    section.Stations.emplace_back(1, 0.0f, 0.0f, 0.0f, 0, "Default");
    EXPECT_FALSE(section.LoadAWB(Path("none.awb")));
    EXPECT_FALSE(section.LoadMTM(Path("none.mtm")));
    EXPECT_EQ(section.Stations.size(), 1u);
}
