// The viewer's GIS outputs on real files written by other programs, checked against GDAL and PROJ's
// own tools: a survey's points, flight path and latitudes, a Geosoft grid's samples and a MapInfo
// table's polygons.

#include "dataviewer/gisoutputscontroller.h"
#include "dataviewer/tabrixmainform.h"
#include "dataviewer/viewerpages.h"
#include "dataviewer/xyplotpage.h"
#include "grids/griddatadb.h"
#include "grids/gridsampling.h"
#include "tables/commatext.h"
#include "tables/gisoutputs.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/tables/ogrinfo.h"
#include "tests/tables/tablefiles.h"

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Real(const std::string &name)
{
    return std::string(KORVEL_REALDATA) + "/" + name;
}

// A tool's standard output for the given input; empty when it is not installed or fails.
std::string RunTool(const char *program, const QStringList &arguments, const std::string &input)
{
    if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        return {};
    QProcess process;
    process.start(QString::fromLatin1(program), arguments);
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

std::vector<double> Numbers(const std::string &text)
{
    std::vector<double> out;
    std::istringstream in(text);
    for (double v = 0; in >> v;)
        out.push_back(v);
    return out;
}

constexpr int Line = 0, Latitude = 9, Longitude = 10, Easting = 11, Northing = 12;

} // namespace

TEST(GisRealData, TempestSurveyPointsFlightPathAndLatLong)
{
    const std::string survey = Real("aseg_gdf/Tempest-AusAEM-2020.dat");
    if (!fs::exists(survey))
        GTEST_SKIP() << "real data folder not present: " << survey;
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    TableFolder folder;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(survey, false));
    TabGrid &table = *form.Document.LoadedTable;
    ASSERT_EQ(table.GetCell(Easting, 0), "Easting");
    GisOutputsController *gis = form.GisOutputs;
    gis->ChooseCoordSys = [] {
        return std::optional<std::string>(
            "CoordSys Earth Projection 8, 33, \"m\", 123, 0, 0.9996, 500000, 10000000");
    };
    form.XYPlot()->Combo("ComboBoxLine")->setCurrentIndex(Line);
    form.XYPlot()->Combo("ComboBoxX")->setCurrentIndex(Easting);
    form.XYPlot()->Combo("ComboBoxY")->setCurrentIndex(Northing);
    const int records = table.RowCount - 1;

    ui.ExpectDialog("save", folder.Path() + "points.tab");
    gis->Action("MenuSaveMITabpoints")->trigger();
    OgrInfo info = RunOgrinfo(folder.Path() + "points.tab");
    EXPECT_EQ(info.features, records);
    EXPECT_NE(info.text.find("East (Real) = 467003.34\n  North (Real) = 6386360.31"), std::string::npos);

    // One line of 1277 records; its length, spacings and direction as pandas sums them.
    ui.ExpectDialog("save", folder.Path() + "path.tab");
    gis->Action("MenuSaveFlightPath")->trigger();
    EXPECT_TRUE(ui.AllUsed());
    info = RunOgrinfo(folder.Path() + "path.tab");
    EXPECT_EQ(info.features, 1);
    EXPECT_EQ(info.vertices, records);
    EXPECT_NE(info.text.find("Line (String) = 1007001"), std::string::npos);
    EXPECT_NE(info.text.find("Length_km (Real) = 15"), std::string::npos) << info.text.substr(0, 2000);
    EXPECT_NE(info.text.find("MinSpacing (Real) = 11.29"), std::string::npos);
    EXPECT_NE(info.text.find("MaxSpacing (Real) = 12.18"), std::string::npos);

    // Latitude and longitude in MGA zone 51: within 1e-6 degrees of the survey's own, 1e-9 of cs2cs.
    ui.ExpectDialog("input", "51");
    gis->Action("AddLatLong1")->trigger();
    const int longColumn = table.ColCount - 2;
    ASSERT_EQ(table.GetCell(longColumn, 0), "Long");
    std::string positions;
    for (int row = 1; row <= records; ++row)
        positions += table.GetCell(Easting, row) + " " + table.GetCell(Northing, row) + "\n";
    const std::vector<double> proj =
        Numbers(RunTool("cs2cs",
                        {QStringLiteral("-f"), QStringLiteral("%.12f"), QStringLiteral("EPSG:28351"),
                         QStringLiteral("EPSG:4283")},
                        positions));
    if (!proj.empty()) {
        ASSERT_EQ(proj.size(), static_cast<size_t>(records) * 3);
    }
    for (int row = 1; row <= records; ++row) {
        const double lon = std::stod(table.GetCell(longColumn, row));
        const double lat = std::stod(table.GetCell(longColumn + 1, row));
        EXPECT_EQ(table.GetCell(longColumn, row).size() - table.GetCell(longColumn, row).find('.') - 1, 12u);
        EXPECT_NEAR(lat, std::stod(table.GetCell(Latitude, row)), 1e-6) << row;
        EXPECT_NEAR(lon, std::stod(table.GetCell(Longitude, row)), 1e-6) << row;
        if (proj.size() == static_cast<size_t>(records) * 3) {
            // cs2cs answers latitude then longitude for this geographic system.
            EXPECT_NEAR(lat, proj[static_cast<size_t>(row - 1) * 3], 1e-9) << row;
            EXPECT_NEAR(lon, proj[static_cast<size_t>(row - 1) * 3 + 1], 1e-9) << row;
        }
    }
    if (proj.empty())
        GTEST_SKIP() << "cs2cs is not installed";
}

TEST(GisRealData, GeosoftGridSamplesAtCellCentresEqualGdal)
{
    const std::string gridFile = Real("geosoft_grd/om_float.grd");
    const std::string expected = Real("geosoft_grd/om_expected.nc");
    if (!fs::exists(gridFile))
        GTEST_SKIP() << "real data folder not present: " << gridFile;
    ScriptedInteraction ui;
    const GridDataDB grid(gridFile, true);
    ASSERT_TRUE(grid.Loaded);
    int columns = 0, lines = 0;
    while (grid.ColumnToX(columns) != static_cast<double>(grid.NoDataValue))
        ++columns;
    while (grid.RowToY(lines) != static_cast<double>(grid.NoDataValue))
        ++lines;
    ASSERT_EQ(int64_t{columns} * lines, grid.CellCount());
    // Every cell centre as a row of the table; GDAL is asked for the same cells by pixel, its first
    // line the grid's northern row (the NetCDF file has no geotransform to locate by).
    StringGrid rows;
    rows.SetColCount(2);
    rows.SetRowCount(columns * lines + 1);
    std::string pixels;
    int row = 1;
    for (int r = 0; r < lines; ++r)
        for (int c = 0; c < columns; ++c, ++row) {
            char x[64], y[64];
            std::snprintf(x, sizeof x, "%.10g", grid.ColumnToX(c));
            std::snprintf(y, sizeof y, "%.10g", grid.RowToY(r));
            rows.SetRow(row, {x, y});
            pixels += std::to_string(c) + " " + std::to_string(lines - 1 - r) + "\n";
        }
    const auto cells = SampleGridCells(grid, rows, 0, 1, 1, 6, "null");
    ASSERT_EQ(cells.size(), static_cast<size_t>(columns * lines));
    const std::string answer =
        RunTool("gdallocationinfo", {QStringLiteral("-valonly"), QString::fromStdString(expected)}, pixels);
    if (answer.empty())
        GTEST_SKIP() << "gdallocationinfo is not installed";
    std::istringstream in(answer);
    std::string value;
    size_t compared = 0, blank = 0;
    for (size_t k = 0; k < cells.size() && std::getline(in, value); ++k) {
        if (value == "nan") {
            EXPECT_EQ(cells[k].second, "null") << k;
            ++blank;
            continue;
        }
        EXPECT_NEAR(std::stod(cells[k].second), std::stod(value), 5e-7) << k;
        ++compared;
    }
    EXPECT_EQ(compared, 1795u); // the valid cells the grid's header counts
    EXPECT_EQ(compared + blank, cells.size());
}

TEST(GisRealData, RecordsInsideTheMapInfoPolygons)
{
    const std::string polygonFile = Real("mapinfo/all_geoms.tab");
    if (!fs::exists(polygonFile))
        GTEST_SKIP() << "real data folder not present: " << polygonFile;
    ScriptedInteraction ui;
    TableFolder folder;
    const TabGrid layer(polygonFile, false, false, false, false, false, false);
    std::string reason;
    const auto polygons = UsablePolygons(layer, reason);
    ASSERT_TRUE(polygons) << reason;
    // In the square, in the square and the triangle, in the square's corner outside the rounded one,
    // on the straight multi-part line (no area), far outside.
    const std::string input = folder.Write("pts.csv", "Id,X,Y\r\na,0,0\r\nb,0.6,0.6\r\nc,-0.95,-0.95\r\n"
                                                      "d,2.5,3.5\r\ne,30,30\r\n");
    const GisOutcome outcome =
        WriteInsideFromFile(input, CommaText, 1, 2, 1, *polygons, folder.Path() + "inside.csv");
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(ReadBytes(folder.Path() + "inside.csv"), "Id,X,Y\r\na,0,0\r\nb,0.6,0.6\r\nc,-0.95,-0.95\r\n");
}

// Add Lat/Long on an ASEG-GDF survey whose last record is short: the rows whose defined values stand in
// place are not told of as misplaced; the short record alone is.
TEST(GisRealData, AddLatLongOnAGdfSurveyWarnsOnlyOfItsShortRecord)
{
    const std::string survey = Real("aseg_gdf/Example_AeroMag_MuppetTown_2009.dat");
    if (!fs::exists(survey))
        GTEST_SKIP() << "real data folder not present: " << survey;
    ScriptedInteraction ui;
    TCSVMainForm form(nullptr, false);
    ASSERT_TRUE(form.OpenFile(survey, false));
    const auto warnings = [&ui] {
        std::vector<std::string> found;
        for (const std::string &text : ui.Texts("message"))
            if (text.find("do not hold one value per defined column") != std::string::npos)
                found.push_back(text);
        return found;
    };
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(warnings()[0].starts_with("1 data rows")) << warnings()[0];
    form.SetRoleColumn(ColumnRole::X, 5); // EAST_MGA
    form.SetRoleColumn(ColumnRole::Y, 6); // NORTH_MGA
    ui.ExpectDialog("input", "55");
    form.GisOutputs->Action("AddLatLong1")->trigger();
    EXPECT_TRUE(ui.AllUsed());
    const StringGrid &grid = form.Document.Grid;
    ASSERT_EQ(grid.Cell(17, 0), "Long");
    // Row 1's position as the survey gives it in GDA94LON and GDA94LAT, to a metre.
    EXPECT_NEAR(std::stod(grid.Cell(17, 1)), std::stod(grid.Cell(8, 1)), 1e-5);
    EXPECT_NEAR(std::stod(grid.Cell(18, 1)), std::stod(grid.Cell(7, 1)), 1e-5);
    for (const std::string &warning : warnings())
        EXPECT_TRUE(warning.starts_with("1 data rows")) << warning;
}
