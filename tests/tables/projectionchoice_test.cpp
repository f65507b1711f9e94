// Choosing a coordinate system: the program's own projection list checked against PROJ's EPSG
// definitions, the list parser and its clauses, the text search, the history and finding the list.

#include "tables/projectionchoice.h"

#include "core/myutils_registry.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <cmath>
#include <memory>

namespace {

// The registry key under which these tests plant values before a ProjectionChoice is made and read
// them back after it closes. It has to be the key the chooser itself uses, or the planted values
// would have no effect.
const char *const Key = "ProjectionChooser";

// Two categories; the second has no blank row after it, and a member in feet.
const char *const ListFixture = "\"--- Longitude / Latitude ---\"\n"
                                "\"Longitude / Latitude (WGS 84)\", 1, 104\n"
                                "\n"
                                "\"ignored row outside a category\", 1, 104\n"
                                "\"--- Transverse Mercator ---\"\n"
                                "\"Zone 50 (GDA94)\", 8, 116, 7, 117, 0, 0.9996, 500000, 10000000\n"
                                "\"STATE PLANE FEET\", 8, 74, 3, -111, 0, 0.9996, 500000, 0\n"
                                "\"Zone 51 (GDA94)\", 8, 116, 7, 123, 0, 0.9996, 500000, 10000000\n";

class ProjectionChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registry values outlive a single test, so the stored path, both indices and the five
        // history entries are emptied first. A name or index left by an earlier test would
        // otherwise change the start selection.
        for (const char *name : {"ProjectionFile", "CatIndex", "CatMemberIndex"})
            RegWriteString(name, "", Key);
        for (int i = 0; i < 5; ++i)
            RegWriteMultiString("History." + std::to_string(i), "", Key);
        WriteBytes(folder / "list.prj", ListFixture);
        // Written after the clearing loop, which empties this same value. From here on a new
        // ProjectionChoice finds the fixture without asking.
        RegWriteString("ProjectionFile", folder / "list.prj", Key);
    }
    std::unique_ptr<ProjectionChoice> Make()
    {
        // Each call builds a new chooser that reads the registry as it stands at that moment, so a
        // test plants its values first and calls Make afterwards. The folder serves as the user's
        // data folder, and false keeps the program's own list out of the search, so a missing list
        // really is missing.
        return std::make_unique<ProjectionChoice>(ui, ProjectionChoice::Sources{folder.Path(), false});
    }
    std::vector<std::string> StoredHistory() const
    {
        // Reads the five slots from the registry rather than from a chooser, so it shows what was
        // stored and not what is merely held in memory. A slot not in use comes back as an empty
        // string.
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(RegReadMultiString("History." + std::to_string(i), Key));
        return out;
    }

    TempFolder folder;
    ScriptedInteraction ui;
};

// Geographic WGS 84 / GDA longitude and latitude to the projected coordinates of a system.
bool Project(const OGRSpatialReference &target, const OGRSpatialReference &geographic, double lon, double lat,
             double &x, double &y)
{
    // The result is null when PROJ finds no way between the two systems, and the function then
    // returns false. Longitude goes in as x and latitude as y, so both systems must have been set
    // to the traditional GIS axis order; in the EPSG order the two would be swapped.
    std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&geographic, &target));
    x = lon;
    y = lat;
    return t && t->Transform(1, &x, &y);
}

} // namespace

TEST(ShippedProjectionList, EveryEntryImportsAndAgreesWithItsEpsgDefinition)
{
    RegWriteString("ProjectionFile", "", Key);
    ScriptedInteraction ui;
    // With the stored path emptied and a data folder that does not exist, the search can end only
    // at the program's own list, which true lets in.
    ProjectionChoice choice(ui, ProjectionChoice::Sources{"/nonexistent", true});
    ASSERT_GE(choice.Categories().size(), 4u);
    // Counts the entries really compared. The total expected at the end is 3 + 16 + 120 = 139, so
    // a list that lost entries fails instead of passing with fewer checks.
    int checked = 0;
    for (size_t c = 0; c < choice.Categories().size(); ++c) {
        // MemberNames lists the members of the selected category, so the category has to be
        // selected before the names are read. SelectMember then sets CoordSys for the entry under
        // test.
        choice.SelectCategory(static_cast<int>(c));
        const std::vector<std::string> names = choice.MemberNames();
        for (size_t m = 0; m < names.size(); ++m) {
            choice.SelectMember(static_cast<int>(m));
            SCOPED_TRACE(names[m] + ": " + choice.CoordSys);
            OGRSpatialReference fromClause;
            ASSERT_EQ(fromClause.importFromMICoordSys(choice.CoordSys.c_str()), OGRERR_NONE);
            // A member name carries its EPSG number after a backslash and a p: a name ending in
            // \p28355 gives 28355. A name without a number there makes stoi throw, or leaves a
            // code the import below rejects.
            const int epsg = std::stoi(names[m].substr(names[m].find("\\p") + 2));
            OGRSpatialReference fromEpsg;
            ASSERT_EQ(fromEpsg.importFromEPSG(epsg), OGRERR_NONE);
            fromEpsg.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            fromClause.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            // A geographic system has no projected coordinates to compare, so its ellipsoid is
            // compared instead and the rest of the loop is skipped.
            if (fromEpsg.IsGeographic()) {
                EXPECT_TRUE(fromClause.IsGeographic());
                EXPECT_DOUBLE_EQ(fromClause.GetSemiMajor(), fromEpsg.GetSemiMajor());
                EXPECT_NEAR(fromClause.GetInvFlattening(), fromEpsg.GetInvFlattening(), 1e-9);
                ++checked;
                continue;
            }
            // A point 2 degrees east of the zone's central meridian, on both definitions.
            const double lon = fromEpsg.GetProjParm(SRS_PP_CENTRAL_MERIDIAN) + 2;
            // A false northing above zero marks a southern zone, so the point is put at 30.5
            // degrees south there and at 40.5 degrees north otherwise. That keeps it in the zone's
            // own hemisphere.
            const double lat = fromEpsg.GetProjParm(SRS_PP_FALSE_NORTHING) > 0 ? -30.5 : 40.5;
            OGRSpatialReference geographic;
            // Both transformations start from the EPSG system's own longitude and latitude, so a
            // difference between the two results can come only from the target definitions.
            geographic.CopyGeogCSFrom(&fromEpsg);
            geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_TRUE(Project(fromClause, geographic, lon, lat, x1, y1));
            ASSERT_TRUE(Project(fromEpsg, geographic, lon, lat, x2, y2));
            // Both results are in metres, so the clause has to agree with the EPSG definition to a
            // millimetre.
            EXPECT_NEAR(x1, x2, 0.001);
            EXPECT_NEAR(y1, y2, 0.001);
            ++checked;
        }
    }
    // 3 geographic, 8 + 8 MGA zones, 60 + 60 UTM zones.
    EXPECT_EQ(checked, 139);
}

TEST(ShippedProjectionList, MgaZone55PointAgreesWithProj)
{
    // A reading of the MuppetTown survey: its GDA94 latitude and longitude through the clause and through
    // EPSG:28355 land on the same metre, and on the survey's own MGA coordinates.
    RegWriteString("ProjectionFile", "", Key);
    // Looks the clause up by name without a chooser made here. The stored path is emptied first,
    // because the other tests leave it pointing at a list in a temporary folder.
    const std::string clause = CoordSysForProjection("MGA Zone 55 (GDA94)");
    OGRSpatialReference mga, epsg, gda94;
    ASSERT_EQ(mga.importFromMICoordSys(clause.c_str()), OGRERR_NONE);
    ASSERT_EQ(epsg.importFromEPSG(28355), OGRERR_NONE);
    ASSERT_EQ(gda94.importFromEPSG(4283), OGRERR_NONE);
    for (auto *s : {&mga, &epsg, &gda94})
        s->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(Project(mga, gda94, 147.4351044, -34.3312950, x1, y1));
    ASSERT_TRUE(Project(epsg, gda94, 147.4351044, -34.3312950, x2, y2));
    EXPECT_NEAR(x1, x2, 0.001);
    EXPECT_NEAR(y1, y2, 0.001);
    // The reading lies 0.435 degrees east of the zone's central meridian, 147. At this latitude a
    // degree of longitude is about 92 km, which gives about 40 km east of the false easting of
    // 500000.
    EXPECT_NEAR(x1, 540024.2, 1.0); // the survey's own easting of that reading
    EXPECT_NEAR(y1, 6201024.0, 1.0);
}

TEST(ProjectionClause, FromMemberCells)
{
    // The cells are name, projection type, datum, units code and then the parameters. The clause
    // leaves out the name and writes the units as a quoted text: 7 gives m, 3 gives ft, 8 gives
    // survey ft, and the unknown code 77 falls back to m. Type 1 takes neither units nor
    // parameters. The number of parameters follows from the type, five for 8 and six for 3, so the
    // surplus cell in the fourth case is left out.
    const struct {
        std::vector<std::string> cells;
        std::string clause;
    } cases[] = {
        {{"Zone 50", "8", "116", "7", "117", "0", "0.9996", "500000", "10000000"},
         "  CoordSys Earth Projection 8,116, \"m\",117,0,0.9996,500000,10000000"},
        {{"Lat/long", "1", "104"}, "  CoordSys Earth Projection 1,104"},
        {{"Feet", "8", "74", "3", "-111", "0", "0.9996", "500000", "0"},
         "  CoordSys Earth Projection 8,74, \"ft\",-111,0,0.9996,500000,0"},
        {{"Survey feet", "3", "74", "8", "-120", "32", "33", "34", "2000000", "0", "unused"},
         "  CoordSys Earth Projection 3,74, \"survey ft\",-120,32,33,34,2000000,0"},
        {{"Unknown units", "8", "104", "77", "3", "0", "1", "0", "0"},
         "  CoordSys Earth Projection 8,104, \"m\",3,0,1,0,0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CoordSysFromCells(c.cells), c.clause) << c.cells[0];
}

TEST_F(ProjectionChoiceTest, ListReadIntoCategoriesAndMembers)
{
    auto choice = Make();
    // A blank row ends a category and a row in dashes starts the next, so the row between them
    // belongs to neither and is dropped.
    ASSERT_EQ(choice->Categories().size(), 2u);
    // The name is what stands between the dashes, with its blanks kept on both sides.
    EXPECT_EQ(choice->Categories()[0].Name, " Longitude / Latitude ");
    EXPECT_EQ(choice->Categories()[1].Name, " Transverse Mercator ");
    choice->SelectCategory(1);
    EXPECT_EQ(choice->MemberNames(),
              (std::vector<std::string>{"Zone 50 (GDA94)", "STATE PLANE FEET", "Zone 51 (GDA94)"}));
    // Selecting a category also selects its first member, so ProjectionName is set without a call
    // to SelectMember.
    EXPECT_EQ(choice->ProjectionName, "Zone 50 (GDA94)");
    EXPECT_EQ(choice->ListFile(), folder / "list.prj");
}

TEST_F(ProjectionChoiceTest, SearchFindsTheFirstLineIgnoringCase)
{
    auto choice = Make();
    // The text fits both Zone 50 and Zone 51, and the earlier line in the list wins. The search
    // runs over the whole list and moves the category along with the member.
    EXPECT_EQ(choice->SelectCoordSys("zone 5"),
              "  CoordSys Earth Projection 8,116, \"m\",117,0,0.9996,500000,10000000");
    EXPECT_EQ(choice->CategoryIndex(), 1);
    EXPECT_EQ(choice->MemberIndex(), 0);
    EXPECT_EQ(choice->SelectCoordSys("plane feet"),
              "  CoordSys Earth Projection 8,74, \"ft\",-111,0,0.9996,500000,0");
    EXPECT_EQ(choice->MemberIndex(), 1);

    // Nothing found, or a category line found: no clause, and the choice stays as it was.
    for (const char *text : {"no such projection", "--- Transverse"}) {
        EXPECT_EQ(choice->SelectCoordSys(text), "") << text;
        EXPECT_EQ(choice->ProjectionName, "STATE PLANE FEET");
        EXPECT_EQ(choice->CoordSys, "  CoordSys Earth Projection 8,74, \"ft\",-111,0,0.9996,500000,0");
    }
}

TEST_F(ProjectionChoiceTest, StoredIndicesRestoreTheSelection)
{
    // The first two columns are the stored texts, the next two the indices expected. A category
    // below zero or one that is no number becomes 0, while one past the end gives -1 for both. A
    // member past the end or stored as -1 leaves no member selected, and the clause is then the
    // default one.
    const struct {
        const char *cat, *member;
        int category, memberIndex;
        bool defaultClause;
    } cases[] = {
        {"1", "2", 1, 2, false}, {"-3", "0", 0, 0, false}, {"x", "", 0, 0, false},
        {"0", "5", 0, -1, true}, {"9", "0", -1, -1, true}, {"1", "-1", 1, -1, true},
    };
    for (const auto &c : cases) {
        RegWriteString("CatIndex", c.cat, Key);
        RegWriteString("CatMemberIndex", c.member, Key);
        auto choice = Make();
        EXPECT_EQ(choice->CategoryIndex(), c.category) << c.cat << "/" << c.member;
        EXPECT_EQ(choice->MemberIndex(), c.memberIndex) << c.cat << "/" << c.member;
        EXPECT_EQ(choice->CoordSys == DefaultCoordSys, c.defaultClause) << c.cat << "/" << c.member;
    }
}

TEST_F(ProjectionChoiceTest, HistoryOrderOnOkAndOnCancel)
{
    {
        // Each chooser lives in its own block, so the next one starts from what this one stored,
        // as when the dialog is opened again.
        auto choice = Make();
        choice->SelectCoordSys("Zone 51");
        // ConfirmOk comes before Close: Close stores the history either way, but only a confirmed
        // name goes to the front.
        choice->ConfirmOk();
        choice->Close();
    }
    EXPECT_EQ(StoredHistory()[0], "Zone 51 (GDA94)");
    // Zone 51 is the third member of the second category, so the indices, counted from 0, are
    // stored as the texts 1 and 2.
    EXPECT_EQ(RegReadString("CatIndex", Key), "1");
    EXPECT_EQ(RegReadString("CatMemberIndex", Key), "2");
    {
        auto choice = Make();
        EXPECT_EQ(choice->ProjectionName, "Zone 51 (GDA94)"); // the first entry is the start selection
        choice->SelectCoordSys("Zone 50");
        choice->ConfirmOk();
        choice->Close();
    }
    // The newly confirmed name takes the first place and the earlier one moves down; unused slots
    // are stored as empty strings.
    EXPECT_EQ(StoredHistory(), (std::vector<std::string>{"Zone 50 (GDA94)", "Zone 51 (GDA94)", "", "", ""}));
    {
        // Cancel appends a new name at the end.
        auto choice = Make();
        choice->SelectCoordSys("STATE PLANE");
        choice->Close();
    }
    EXPECT_EQ(StoredHistory(),
              (std::vector<std::string>{"Zone 50 (GDA94)", "Zone 51 (GDA94)", "STATE PLANE FEET", "", ""}));

    // With five names listed a new name cancelled is not stored; a name differing in case moves up.
    for (int i = 0; i < 5; ++i)
        RegWriteMultiString("History." + std::to_string(i), "Name " + std::to_string(i), Key);
    {
        auto choice = Make();
        choice->SelectCoordSys("Longitude");
        choice->Close();
    }
    EXPECT_EQ(StoredHistory(), (std::vector<std::string>{"Name 0", "Name 1", "Name 2", "Name 3", "Name 4"}));
    {
        auto choice = Make();
        // The name matches "Name 3" when case is ignored, so the old entry goes and the new
        // spelling stands in front. The list keeps its five entries instead of growing.
        choice->AddHistory("NAME 3");
        EXPECT_EQ(choice->History(),
                  (std::vector<std::string>{"NAME 3", "Name 0", "Name 1", "Name 2", "Name 4"}));
        // Positions count from 0, so this takes out "Name 0", which now stands second.
        choice->RemoveHistory(1);
        choice->RemoveHistory(7); // out of range: nothing
        EXPECT_EQ(choice->History(), (std::vector<std::string>{"NAME 3", "Name 1", "Name 2", "Name 4"}));
    }
}

TEST_F(ProjectionChoiceTest, MissingListAsksAndCancelLeavesTheDefault)
{
    RegWriteString("ProjectionFile", folder / "gone.prj", Key);
    // The answer has to be queued before Make, because the dialog opens while the chooser is being
    // built. An empty optional stands for Cancel.
    ui.ExpectDialog("open", std::nullopt);
    auto choice = Make();
    EXPECT_TRUE(ui.AllUsed());
    EXPECT_FALSE(choice->HasList());
    EXPECT_TRUE(choice->Categories().empty());
    EXPECT_EQ(choice->CoordSys, DefaultCoordSys);
    // With no list loaded the search returns the default clause, not the empty text that a failed
    // search in a loaded list returns.
    EXPECT_EQ(choice->SelectCoordSys("Zone 50"), DefaultCoordSys);

    // A file chosen in the dialog is read and remembered.
    ui.ExpectDialog("open", folder / "list.prj");
    // The chosen path is also written to the registry, so the next chooser would open this file
    // without asking.
    EXPECT_TRUE(choice->LoadProjectionFile());
    EXPECT_EQ(choice->Categories().size(), 2u);
    EXPECT_EQ(RegReadString("ProjectionFile", Key), folder / "list.prj");

    // One in the user's data folder is found without asking; the program's own list comes last.
    RegWriteString("ProjectionFile", "", Key);
    // The stored path is empty now, so the search goes on to mapinfow.prj in the data folder. No
    // dialog is queued, so an unwanted question would show up.
    WriteBytes(folder / "mapinfow.prj", ListFixture);
    EXPECT_EQ(Make()->ListFile(), folder / "mapinfow.prj");
    // The file has to go before the next chooser is made, as it would be found ahead of the
    // program's own list.
    std::filesystem::remove(folder / "mapinfow.prj");
    ProjectionChoice shipped(ui, ProjectionChoice::Sources{folder.Path(), true});
    EXPECT_EQ(shipped.ListFile(), ShippedProjectionListName);
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(ProjectionChoiceTest, ReadingAnotherListReplacesTheCategories)
{
    auto choice = Make();
    WriteBytes(folder / "other.prj", "\"--- Only ---\"\n\"One\", 1, 104\n");
    // The new list replaces the old one completely: the fixture's two categories are gone, and the
    // first member list is ready without a call to SelectCategory.
    EXPECT_TRUE(choice->UseProjectionFile(folder / "other.prj"));
    ASSERT_EQ(choice->Categories().size(), 1u);
    EXPECT_EQ(choice->MemberNames(), std::vector<std::string>{"One"});
}
