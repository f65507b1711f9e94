// MapInfo tables made by other programs: every one loads with the counts GDAL's ogrinfo reports.

#include "tables/mapinfotab.h"

#include "platform/uitext.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Loads MapInfo tables from a folder set at build time and compares what TabGrid finds with what
// ogrinfo finds in the same files. Features, parts and vertices are counted, the last two also
// through the number of text rows. A second test checks names and texts with accented letters in
// one known table. Without the data, or for the counts without ogrinfo, a test is skipped and
// doesn't fail.
const std::string RealFolder = std::string(KORVEL_REALDATA) + "/mapinfo";

} // namespace

TEST(MapInfoRealData, CountsAgreeWithOgrinfo)
{
    if (!fs::is_directory(RealFolder))
        GTEST_SKIP() << "no real data at " << RealFolder;
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    ScriptedInteraction interaction;
    int tables = 0;
    for (const auto &entry : fs::directory_iterator(RealFolder)) {
        const std::string ext = entry.path().extension().string();
        // A table is opened through its .tab or .mif, so the files that go with it are passed
        // over. The comparison is case-sensitive.
        if (ext != ".tab" && ext != ".mif")
            continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++tables;
        const OgrInfo gdal = RunOgrinfo(path);
        ASSERT_TRUE(gdal.ran);
        TabGrid layer(path, true, false, false, false, false, false);
        ASSERT_TRUE(layer.Loaded && layer.Vector);
        EXPECT_EQ(static_cast<int>(layer.Features.size()), gdal.features);
        uint32_t parts = 0;
        for (const FeatureInfo &info : layer.FeatureInfos)
            parts += info.PartCount;
        EXPECT_EQ(static_cast<int>(parts), gdal.parts);
        // The first row is the header, hence the 1 taken off.
        EXPECT_EQ(layer.RowCount - 1, gdal.vertices) << "one row per vertex";
        TabGrid perPart(path, false, false, false, false, false, false);
        EXPECT_EQ(perPart.RowCount - 1, gdal.parts) << "one row per part";
    }
    // Without this a folder holding no tables would pass, as the loop would have checked nothing.
    EXPECT_GE(tables, 6);
    EXPECT_TRUE(interaction.Texts("error").empty());
}

TEST(MapInfoRealData, WindowsCodePageTextsShowRight)
{
    const std::string path = RealFolder + "/polygon_without_index.tab";
    if (!fs::exists(path))
        GTEST_SKIP() << "no real data at " << RealFolder;
    TabGrid layer(path, true, false, false, false, false, false);
    ASSERT_EQ(layer.Features.size(), 4u);
    ASSERT_EQ(layer.Fields.size(), 16u);
    EXPECT_EQ(ToUi(layer.Fields[2].Name), QString::fromUtf8("INSEE_R\xc3\xa9gion"));
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "fe" would become part of \xa9.
    EXPECT_EQ(ToUi(layer.Features[0]->texts[9]), QString::fromUtf8("Pr\xc3\xa9"
                                                                   "fecture de r\xc3\xa9gion"));
    EXPECT_EQ(layer.Fields[15].TypeCode, 6) << "Date";
    EXPECT_EQ(layer.FeatureInfos[0].FeatureClass, 7);
    EXPECT_NE(layer.CoordSys.find("CoordSys Earth Projection 3"), std::string::npos) << layer.CoordSys;
}
