// Lines in the section formats of other programs open in the main window like ".cdi" lines: each is
// drawn, and a surface node added on it is saved.

#include "app/aeminterp.h"
#include "app/appforms.h"
#include "app/sectionimage.h"
#include "model/aeminterpdata.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "tests/app/windowfixture.h"
#include "tests/support/geosoftgrid.h"
#include "tests/support/otherformats.h"
#include "tests/support/scriptedinteraction.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

// Each line gets its own CR LF, the last one too, and a file already at the path is replaced.
void WriteLines(const fs::path &path, const std::vector<std::string> &lines)
{
    // Binary mode keeps the CR LF as written; text mode on Windows would turn it into CR CR LF.
    std::ofstream out(path, std::ios::binary);
    for (const std::string &line : lines)
        out << line << "\r\n";
}

// Two lines of the format, 20 stations each, in a new project folder.
void WriteProject(const fs::path &folder, const std::string &format)
{
    fs::create_directories(folder);
    for (int line : {100, 200}) {
        const std::string name = "L" + std::to_string(line);
        const float north = 7000000.0f + static_cast<float>(line) * 10;
        std::vector<std::string> rows;
        if (format == "awb") {
            rows.push_back(AwbTitles());
            for (int i = 0; i < 20; ++i)
                rows.push_back(AwbRow(name, 500000.0f + 20.0f * static_cast<float>(i), north, 300,
                                      {100, 10 + static_cast<float>(i), 300, 50, 1000}, {10, 25, 45, 70}));
        } else if (format == "grd") {
            // The values rise by 0.05 a cell along both axes, from 1.0 to 3.4 at the far corner,
            // so the drawn section has many colours.
            ASSERT_TRUE(
                WriteGeosoftGrid((folder / (name + ".grd")).string(), 30, 20, 0, 105, 10,
                                 [](int c, int r) { return 1.0f + 0.05f * static_cast<float>(c + r); }));
            // The last line names the profile by its bare file name, and the profile is written
            // beside it.
            WriteLines(folder / (name + ".sct"),
                       {"stations", "", "Values,log,resistivity", name + "_profile.dat"});
            rows.push_back("Line,Distance,East,North,RL");
            // Distance and East grow together, 10 a station: from 0 and 500000 to 190 and 500190.
            for (int i = 0; i < 20; ++i)
                rows.push_back(name + "," + std::to_string(10 * i) + "," + std::to_string(500000 + 10 * i) +
                               "," + std::to_string(static_cast<int>(north)) + ",299");
            WriteLines(folder / (name + "_profile.dat"), rows);
            // All files of this format are written by now; going on would put the profile rows
            // over the grid, as the last write also goes to the name with ".grd".
            continue;
        } else {
            for (int i = 0; i < 20; ++i)
                for (int k = 0; k < 4; ++k) {
                    const std::string place =
                        std::to_string(1000 + i) + "," + std::to_string(500000 + 20 * i) + "," +
                        std::to_string(static_cast<int>(north)) + "," + std::to_string(300 - 15 * k) + "," +
                        std::to_string(10 * (k + 1) + i);
                    // Only "mtm" rows carry the line's name; for "ipm" it stands in the file name
                    // alone.
                    rows.push_back(format == "mtm" ? name + "," + place : place);
                }
            // The "ipm" titles are followed by four blank lines before the first data row.
            if (format == "mtm")
                rows = MtmLines("Line,Stn,GridEast,GridNorth,Elevation,ResInv", rows);
            else
                rows.insert(rows.begin(), {"Stn,GridE,GridN,Elev,InvRes", "", "", "", ""});
        }
        WriteLines(folder / (name + "." + format), rows);
    }
}

class OtherFormatsWindow : public WindowTest {};

} // namespace

TEST_F(OtherFormatsWindow, EachFormatIsDrawnAndTakesASurfaceNode)
{
    for (const std::string format : {"mtm", "ipm", "awb", "grd"}) {
        SCOPED_TRACE(format);
        const fs::path project = fs::path(root) / format;
        WriteProject(project, format);
        // Made anew for each format and before the forms, so it outlives them and the errors read
        // below belong to this format alone.
        ScriptedInteraction ui;
        CreateApplicationForms({project.string()});
        MainForm->resize(1000, 700);
        MainForm->show();
        // The timer's handler is called directly, so the test need not wait for the event loop.
        MainForm->Timer3Timer();
        ASSERT_FALSE(MainForm->View.Lines().empty());
        AEMDataSet *ds = MainForm->Data->GetDataSet(MainForm->View.Lines()[0]);
        ASSERT_NE(ds, nullptr);
        ASSERT_TRUE(ds->Loaded);
        // Also guards the index 5 used below.
        ASSERT_GE(ds->Section()->Stations.size(), 10u);
        SectionImage *image = MainForm->SectionImageOf(MainForm->View.Lines()[0]);
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->Picture().isNull());
        // The picture holds the section's colours, not only the background.
        const QImage picture = image->Picture();
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 3)
            for (int x = 0; x < picture.width(); x += 3)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 4u);

        const std::string file = ds->Interp->FileName;
        ASSERT_FALSE(file.empty());
        const modelStation &s = ds->Section()->Stations[5];
        // The node goes 10 below the top of the station's first layer, at the station's own
        // position.
        ds->Interp->AddNode(ds->LineName, s.Station, ds->Section()->LayersOf(s)[0].TopRL - 10, s.East,
                            s.North, 0, 0, 1, 0, 0, 0, 0, 0);
        MainForm->SaveAndRedraw();
        EXPECT_TRUE(fs::exists(file));
        EXPECT_TRUE(ui.Texts("error").empty());
        // The next format starts with new forms on its own project.
        DestroyApplicationForms();
    }
}
