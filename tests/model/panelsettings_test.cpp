// The review windows' panel records in the project's name=value settings: written, read back, and
// what a missing or bad entry does to each kind of field.

#include "model/globalobject.h"

#include "core/namevaluelist.h"
#include "model/panelcontrols.h"

#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

// The number passed to WriteSettings and ReadSettings becomes part of each name, so several panels
// can share one list without mixing.
TEST(PanelSettings, AProfileIsWrittenInItsOrderAndReadBackIntoAnotherPanel)
{
    NameValueList list;
    Profile defaults;
    defaults.WriteSettings(list, 0);
    // Must stop the test when it fails: the copy below reaches five lines past the beginning.
    ASSERT_GE(list.Count(), 5u);
    const std::vector<std::string> first(list.Lines().begin(), list.Lines().begin() + 5);
    EXPECT_EQ(first, (std::vector<std::string>{"Profiles.0.Visible=1", "Profiles.0.LinkStationRange=1",
                                               "Profiles.0.AutoScale=1", "Profiles.0.FirstChannel=1",
                                               "Profiles.0.LastChannel=50"}));
    // An index of -1 means the list has no entry of that name.
    EXPECT_EQ(list.IndexOfName("Profiles.0.ShowModel"), -1);

    Profile p;
    p.Components = "Z";
    p.Visible = false;
    p.FirstChannel = 3;
    p.LastChannel = 27;
    p.ProfileStyle = 1;
    p.LinearLimit = "0.5";
    p.MinY = "-2";
    p.MaxY = "900";
    p.Legend = true;
    p.Thick = true;
    p.MultiStationWidth = 4;
    p.HighlightInterval = 5;
    p.Tau = true;
    p.ShowModel = true;
    // Index 2 goes into the list that already holds the defaults under index 0. Reading back 27
    // and not 50 as LastChannel shows that the right record was taken.
    p.WriteSettings(list, 2);

    Profile back;
    back.ReadSettings(list, 2);
    EXPECT_EQ(back.Components, "Z");
    EXPECT_FALSE(back.Visible);
    EXPECT_EQ(back.FirstChannel, 3);
    EXPECT_EQ(back.LastChannel, 27);
    EXPECT_EQ(back.ProfileStyle, 1);
    EXPECT_EQ(back.LinearLimit, "0.5");
    EXPECT_EQ(back.MinY, "-2");
    EXPECT_EQ(back.MaxY, "900");
    EXPECT_TRUE(back.Legend);
    EXPECT_TRUE(back.Thick);
    EXPECT_EQ(back.MultiStationWidth, 4);
    EXPECT_EQ(back.HighlightInterval, 5);
    EXPECT_TRUE(back.Tau);
    EXPECT_FALSE(back.ShowModel); // never kept
}

// The fields are set before reading, so that an entry that is refused can be told from one that
// was read.
TEST(PanelSettings, BadOrMissingProfileEntriesKeepTheField)
{
    NameValueList list;
    list.SetValue("Profiles.2.LastChannel", "abc");
    list.SetValue("Profiles.2.Legend", "5");
    list.SetValue("Profiles.2.Thick", "yes");
    Profile p;
    // Differs from the default of 50: "abc" has to leave the panel's own value, not reset it.
    p.LastChannel = 33;
    p.Thick = true;
    p.Components = "X";
    p.ReadSettings(list, 2);
    EXPECT_EQ(p.LastChannel, 33);
    // A number other than 0 counts as true, so "5" switches the legend on. "yes" is no number, and
    // Thick stays as it was.
    EXPECT_TRUE(p.Legend);
    EXPECT_TRUE(p.Thick);

    // An empty Components removes its entry, and reading then keeps what the panel had.
    Profile empty;
    empty.Components.clear();
    // The other fields of this record are overwritten with defaults here; only the missing
    // Components entry matters for the read below.
    empty.WriteSettings(list, 2);
    EXPECT_EQ(list.IndexOfName("Profiles.2.Components"), -1);
    p.ReadSettings(list, 2);
    EXPECT_EQ(p.Components, "X");
}

// Grids behave differently from the other fields: a missing text entry keeps the panel's value,
// while a missing grid entry clears that part of the grid.
TEST(PanelSettings, GridProfilesReplaceTheirGridsEvenWithNothing)
{
    GridProfile g;
    g.Visible = true;
    g.Thick = true;
    g.MinY = "1";
    // The first value is the axis, then come the title and, after an empty member, the file. The
    // second grid is left at its defaults.
    g.Grids[0] = {1, "Magnetics", {}, "/data/mag.grd", nullptr};
    g.Grids[2] = {2, "DEM", {}, "/data/dem.grd", nullptr};
    NameValueList list;
    g.WriteSettings(list, 1);
    EXPECT_EQ(list.Value("GridProfiles.1.Grid.2.axis"), "2");
    EXPECT_EQ(list.Value("GridProfiles.1.Grid.0.file"), "/data/mag.grd");

    GridProfile back;
    back.ReadSettings(list, 1);
    EXPECT_TRUE(back.Visible);
    EXPECT_TRUE(back.Thick);
    EXPECT_EQ(back.MinY, "1");
    EXPECT_EQ(back.Grids[0].axis, 1);
    EXPECT_EQ(back.Grids[0].title, "Magnetics");
    EXPECT_EQ(back.Grids[2].file, "/data/dem.grd");

    // Without the entries of the third grid its file empties and its axis goes to 0.
    list.SetValue("GridProfiles.1.Grid.2.file", "");
    list.SetValue("GridProfiles.1.Grid.2.axis", "");
    list.SetValue("GridProfiles.1.MaxY", "");
    // Set after the first read, so that 77 can have come from nowhere but the panel itself.
    back.MaxY = "77";
    // Reads into the panel that already holds the third grid, since a fresh one would have an
    // empty file anyway and prove nothing.
    back.ReadSettings(list, 1);
    EXPECT_EQ(back.Grids[2].file, "");
    EXPECT_EQ(back.Grids[2].axis, 0);
    EXPECT_EQ(back.Grids[0].file, "/data/mag.grd");
    EXPECT_EQ(back.MaxY, "77"); // a text field keeps its value
}

namespace {

// A page of controls bound by key, as a window's settings page binds its widgets.
class FakePanelPage : public PanelControls {
public:
    // One record serves all three kinds of control: checks use checked, edits use text, and groups
    // use items and index, where -1 means nothing is selected.
    struct Control {
        bool checked = false;
        std::string text;
        std::vector<std::string> items;
        int index = -1;
    };
    // std::less<> lets find take a string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, Control, std::less<>> checks, edits, groups;

    bool SetChecked(std::string_view key, bool on) override
    {
        return Set(checks, key, [&](Control &c) { c.checked = on; });
    }
    // An empty optional says that the page has no such control, which is not the same as a box
    // that is not ticked.
    std::optional<bool> Checked(std::string_view key) const override
    {
        const auto it = checks.find(key);
        return it == checks.end() ? std::nullopt : std::optional<bool>(it->second.checked);
    }
    bool SetText(std::string_view key, const std::string &text) override
    {
        return Set(edits, key, [&](Control &c) { c.text = text; });
    }
    std::optional<std::string> Text(std::string_view key) const override
    {
        const auto it = edits.find(key);
        return it == edits.end() ? std::nullopt : std::optional<std::string>(it->second.text);
    }
    // The index is stored as given, without a check against the items, so -1 can clear a
    // selection.
    bool SetItemIndex(std::string_view key, int index) override
    {
        return Set(groups, key, [&](Control &c) { c.index = index; });
    }
    std::optional<int> ItemIndex(std::string_view key) const override
    {
        const auto it = groups.find(key);
        return it == groups.end() ? std::nullopt : std::optional<int>(it->second.index);
    }
    // A missing group and a group without items both give 0.
    int ItemCount(std::string_view key) const override
    {
        const auto it = groups.find(key);
        return it == groups.end() ? 0 : static_cast<int>(it->second.items.size());
    }
    // An index outside the items throws from at(); so does -1, which becomes a very large size_t.
    std::string ItemText(std::string_view key, int index) const override
    {
        const auto it = groups.find(key);
        return it == groups.end() ? std::string() : it->second.items.at(static_cast<size_t>(index));
    }

private:
    // Looks the key up with find and not with operator[], which would add the control. A setter
    // for a control the page lacks therefore returns false and changes nothing.
    template <typename F>
    static bool Set(std::map<std::string, Control, std::less<>> &m, std::string_view key, F f)
    {
        const auto it = m.find(key);
        if (it == m.end())
            return false;
        f(it->second);
        return true;
    }
};

FakePanelPage ProfilePage()
{
    FakePanelPage page;
    // Naming a key through operator[] is enough to create its control, unticked and empty.
    for (const char *k : {"Visible", "LinkStationRange", "AutoScale", "Titles", "Colour", "Legend", "Thick",
                          "ShowModel", "Tau"})
        page.checks[k];
    for (const char *k : {"FirstChannel", "LastChannel", "MultiStationWidth", "HighlightInterval",
                          "LinearLimit", "MinY", "MaxY"})
        page.edits[k];
    // The order of the items matters: style 1 is "Linear", and component "X" is found at index 1.
    page.groups["ProfileStyle"].items = {"Log/Linear", "Linear"};
    page.groups["Components"].items = {"Z", "X"};
    return page;
}

} // namespace

TEST(PanelSettings, AProfileGoesToItsControlsAndComesBack)
{
    FakePanelPage page = ProfilePage();
    Profile p;
    p.Components = "X";
    p.FirstChannel = 4;
    p.ProfileStyle = 1;
    p.MinY = "-3";
    p.Tau = true;
    p.ShowModel = true;
    p.ToControls(page);
    EXPECT_EQ(page.edits["FirstChannel"].text, "4");
    EXPECT_EQ(page.edits["MinY"].text, "-3");
    EXPECT_EQ(page.groups["ProfileStyle"].index, 1);
    // The component is matched by the text of the items, while ProfileStyle is used as an index
    // directly.
    EXPECT_EQ(page.groups["Components"].index, 1);
    // ShowModel passes through the controls both ways, although the settings leave it out.
    EXPECT_TRUE(page.checks["ShowModel"].checked);
    Profile back;
    back.FromControls(page);
    EXPECT_EQ(back.Components, "X");
    EXPECT_EQ(back.FirstChannel, 4);
    EXPECT_EQ(back.ProfileStyle, 1);
    EXPECT_EQ(back.MinY, "-3");
    EXPECT_TRUE(back.Tau);
    EXPECT_TRUE(back.ShowModel);

    // A component no item names leaves the group without a selection.
    p.Components = "Y";
    // The group still has "X" selected from the first call, so this also shows that an old
    // selection is cleared.
    p.ToControls(page);
    EXPECT_EQ(page.groups["Components"].index, -1);
}

TEST(PanelSettings, ProfileControlsThatHoldNoNumberGiveTheFallbacks)
{
    struct Case {
        const char *key;
        const char *text;
        // A pointer to member, so that one loop can check a different field for each case.
        int16_t Profile::*field;
        int16_t expected;
    } cases[] = {
        {"FirstChannel", "x", &Profile::FirstChannel, 1},
        {"LastChannel", "", &Profile::LastChannel, 1},
        {"LastChannel", "99999", &Profile::LastChannel, 1}, // past a 16-bit number
        {"MultiStationWidth", "x", &Profile::MultiStationWidth, 0},
        {"HighlightInterval", "", &Profile::HighlightInterval, 0},
        {"HighlightInterval", "7", &Profile::HighlightInterval, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        FakePanelPage page = ProfilePage();
        Profile p;
        // 9 is none of the expected results, so a field that merely kept its value would fail.
        p.FirstChannel = p.LastChannel = p.MultiStationWidth = p.HighlightInterval = 9;
        // Fills every edit with a valid number first; then just the one under test is spoilt.
        p.ToControls(page);
        page.edits[c.key].text = c.text;
        p.FromControls(page);
        EXPECT_EQ(p.*c.field, c.expected);
    }

    // A component group without a selection selects its first item and takes its text; one without
    // items leaves the component as it was.
    FakePanelPage page = ProfilePage();
    Profile p;
    // Reading can also change the page: the group starts at -1 and ends with its first item
    // selected.
    p.FromControls(page);
    EXPECT_EQ(page.groups["Components"].index, 0);
    EXPECT_EQ(p.Components, "Z");
    page.groups["Components"].items.clear();
    // The read above left 0 here, so the selection has to be taken away again along with the
    // items.
    page.groups["Components"].index = -1;
    p.Components = "X";
    p.FromControls(page);
    EXPECT_EQ(p.Components, "X");
}

TEST(PanelSettings, AGridProfileShowsItsGridsButLeavesVisibleToThePanelList)
{
    FakePanelPage page;
    for (const char *k : {"Visible", "LinkStationRange", "AutoScale", "Titles", "Colour", "Legend", "Thick"})
        page.checks[k];
    for (const char *k : {"Grid1File", "Grid2File", "Grid3File", "MinY", "MaxY"})
        page.edits[k];
    // The index of an item is the axis number itself: 0 for off, 1 for L and 2 for R. The keys
    // count grids from 1 but the array from 0, so Grid2Axis belongs to Grids[1].
    for (const char *k : {"Grid1Axis", "Grid2Axis", "Grid3Axis"})
        page.groups[k].items = {"Off", "L", "R"};
    GridProfile g;
    g.Visible = true;
    g.Thick = true;
    g.Grids[0] = {1, "Mag", {}, "/d/mag.grd", nullptr};
    g.Grids[2] = {2, "", {}, "/d/dem.grd", nullptr};
    g.ToControls(page);
    EXPECT_TRUE(page.checks["Visible"].checked);
    EXPECT_EQ(page.groups["Grid1Axis"].index, 1);
    EXPECT_EQ(page.groups["Grid2Axis"].index, 0);
    EXPECT_EQ(page.edits["Grid3File"].text, "/d/dem.grd");

    // Unticked on the page only; the panel must still be visible after FromControls.
    page.checks["Visible"].checked = false;
    page.groups["Grid2Axis"].index = 2;
    // No selection must read as axis 0, not as -1; the grid had axis 2 before.
    page.groups["Grid3Axis"].index = -1;
    page.edits["Grid2File"].text = "/d/em.grd";
    page.edits["MaxY"].text = "50";
    g.FromControls(page);
    EXPECT_TRUE(g.Visible);
    EXPECT_EQ(g.Grids[1].axis, 2);
    EXPECT_EQ(g.Grids[1].file, "/d/em.grd");
    EXPECT_EQ(g.Grids[2].axis, 0);
    EXPECT_EQ(g.Grids[0].title, "Mag"); // titles have no control
    EXPECT_EQ(g.MaxY, "50");
}

TEST(LineDirectionsTable, LinesAreLookedUpByTheirNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string two = dir.path().toStdString() + "/dirs.csv",
                      one = dir.path().toStdString() + "/one.csv";
    // One good bearing, followed by the three kinds of cell that give no direction.
    std::ofstream(two) << "Line,Bearing\r\n10020,45.5\r\n10030,-99999\r\n10040,\r\n10050,abc\r\n";
    std::ofstream(one) << "Line\r\n10020\r\n";
    struct Case {
        const std::string *file;
        const char *line;
        bool found;
        float direction;
    } cases[] = {
        {&two, "L10020", true, 45.5f}, {&two, "10020", true, 45.5f},
        {&two, "L10030", false, 0},    // the null mark
        {&two, "L10040", false, 0},    // an empty cell
        {&two, "L10050", false, 0},    // no number
        {&two, "L99", false, 0},       // not listed
        {&one, "L10020", true, 10020}, // one column: the matched cell itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        LineDirections table;
        table.Load(*c.file);
        float direction = 0;
        // The line is found with or without its leading letter: "L10020" and "10020" both match
        // the cell 10020.
        EXPECT_EQ(table.GetDirection(c.line, direction), c.found);
        EXPECT_FLOAT_EQ(direction, c.direction);
    }
    LineDirections none;
    // A value other than 0 shows that a failed lookup leaves the caller's variable alone.
    float direction = 3;
    EXPECT_FALSE(none.GetDirection("L10020", direction));
    none.Load(two);
    // Loading an empty path after a good file drops the table that was held.
    none.Load("");
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_FLOAT_EQ(direction, 3);
}

// Text that is no number keeps the field, but a number that does not fit 16 bits gives the default
// and is returned to the caller as refused.
TEST(PanelSettings, NumbersOutOfRangeTakeTheDefaultAndAreReported)
{
    NameValueList list;
    list.SetValue("Profiles.2.LastChannel", "70000");
    list.SetValue("Profiles.2.FirstChannel", "3");
    // Below the smallest 16-bit number, -32768; cut to 16 bits it would turn into 25536.
    list.SetValue("Profiles.2.HighlightInterval", "-40000");
    Profile p;
    p.LastChannel = 33;
    p.HighlightInterval = 5;
    const std::vector<std::string> refused = p.ReadSettings(list, 2);
    EXPECT_EQ(p.LastChannel, Profile().LastChannel); // not the field's 33, nor 70000 cut to 4464
    EXPECT_EQ(p.HighlightInterval, Profile().HighlightInterval);
    // A good entry is still read when others in the same record are refused, and it is not among
    // those reported.
    EXPECT_EQ(p.FirstChannel, 3);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find("Profiles.2.LastChannel=70000"), std::string::npos) << refused[0];
    EXPECT_NE(refused[1].find("Profiles.2.HighlightInterval=-40000"), std::string::npos) << refused[1];
}
