// The review windows' panel records in the project's name=value settings: written, read back, and
// what a missing or bad entry does to each kind of field.

#include "model/globalobject.h"

#include "core/namevaluelist.h"

#include <gtest/gtest.h>

TEST(PanelSettings, AProfileIsWrittenInItsOrderAndReadBackIntoAnotherPanel)
{
    NameValueList list;
    Profile defaults;
    defaults.WriteSettings(list, 0);
    ASSERT_GE(list.Count(), 5u);
    const std::vector<std::string> first(list.Lines().begin(), list.Lines().begin() + 5);
    EXPECT_EQ(first, (std::vector<std::string>{"Profiles.0.Visible=1", "Profiles.0.LinkStationRange=1",
                                               "Profiles.0.AutoScale=1", "Profiles.0.FirstChannel=1",
                                               "Profiles.0.LastChannel=50"}));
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

TEST(PanelSettings, BadOrMissingProfileEntriesKeepTheField)
{
    NameValueList list;
    list.SetValue("Profiles.2.LastChannel", "abc");
    list.SetValue("Profiles.2.Legend", "5");
    list.SetValue("Profiles.2.Thick", "yes");
    Profile p;
    p.LastChannel = 33;
    p.Thick = true;
    p.Components = "X";
    p.ReadSettings(list, 2);
    EXPECT_EQ(p.LastChannel, 33);
    EXPECT_TRUE(p.Legend);
    EXPECT_TRUE(p.Thick);

    // An empty Components removes its entry, and reading then keeps what the panel had.
    Profile empty;
    empty.Components.clear();
    empty.WriteSettings(list, 2);
    EXPECT_EQ(list.IndexOfName("Profiles.2.Components"), -1);
    p.ReadSettings(list, 2);
    EXPECT_EQ(p.Components, "X");
}

TEST(PanelSettings, GridProfilesReplaceTheirGridsEvenWithNothing)
{
    GridProfile g;
    g.Visible = true;
    g.Thick = true;
    g.MinY = "1";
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
    back.MaxY = "77";
    back.ReadSettings(list, 1);
    EXPECT_EQ(back.Grids[2].file, "");
    EXPECT_EQ(back.Grids[2].axis, 0);
    EXPECT_EQ(back.Grids[0].file, "/data/mag.grd");
    EXPECT_EQ(back.MaxY, "77"); // a text field keeps its value
}
