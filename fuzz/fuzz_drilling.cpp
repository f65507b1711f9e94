// The drill-hole readers: a collar file and (after a "@@@@" line) one log file, read as a project's
// holes and drawn on a short line through the first collar.
#include "fuzz/fuzzsupport.h"
#include "model/canvas.h"
#include "model/drilling.h"
#include "model/modelsection.h"

#include <QImage>

#include <filesystem>

// Both texts are written out, read into one DrillHoles, then drawn on a three-station section and
// as collars. The readers' results are not checked; an empty hole list ends the run, since the
// section is built from the first collar.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [collars, log] = fuzz::Halves(data, size);
    const std::string collarFile = fuzz::Write("collars.csv", collars);
    std::filesystem::create_directories(fuzz::Folder() + "logs");
    fuzz::Write("logs/log.csv", log);
    DrillHoles holes;
    std::string problem;
    DrillHoles::ReadCollars(holes, collarFile, &problem);
    DrillHoles::ReadLogs(holes, fuzz::Folder() + "logs", &problem);
    if (holes.Holes.empty())
        return 0;
    const DHCollar &c = holes.Holes[0]->Collar;
    ModelSection section;
    // Stations 0, 10 and 20 lie at c.East - 10, c.East and c.East + 10 with the same North, which
    // puts the first collar mid-line; MinStation and MaxStation below must match them.
    for (int i = 0; i < 3; ++i)
        section.Stations.emplace_back(i * 10, c.East + (i - 1) * 10.0f, c.North, 0.0f, i, "Default");
    section.MinStation = 0;
    section.MaxStation = 20;
    section.MinRL = -500;
    section.MaxRL = 500;
    section.ImageWidth = 60;
    section.ImageHeight = 40;
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(0);
    Canvas canvas(image);
    DH options;
    // Log10 is on for display options 0 and 2 and off for 1.
    for (int display = 0; display < 3; ++display) {
        options.DisplayOption = static_cast<int16_t>(display);
        options.Log10 = display != 1;
        DrawHolesOnSection(canvas, section, holes, options);
    }
    DrillHoles::DrawCollars(holes, &canvas, 0, 100, 0, 100, 60, 40);
    return 0;
}
