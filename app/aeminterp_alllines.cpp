// The surface commands over every line of the project. Every line's current-surface file ends up
// with the command's result, displayed or not, and a line loaded in memory is left holding what its
// file holds, so that no later save writes an older surface over the result.

#include "app/aeminterp.h"

#include "app/linetoolbar.h"
#include "app/statusbarpanels.h"
#include "core/constants.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// The threshold as the status texts show it: the float widened, with 15 significant digits.
std::string ThresholdText()
{
    char text[40];
    // A float of 0.1 comes out as 0.100000001490116 and one of 2.5 as 2.5. The longest text %.15g
    // can give, with sign and exponent, is well below 40 characters.
    std::snprintf(text, sizeof text, "%.15g", static_cast<double>(Globals.ResBaseThreshold));
    return text;
}

// Looks at the extension only, in any case: "L100.MDB" counts as a database, a name without an
// extension does not. The file itself is not opened.
bool IsDatabase(const std::string &name)
{
    const std::string ext = std::filesystem::path(name).extension().string();
    return QString::fromStdString(ext).compare(QStringLiteral(".mdb"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Reads one line into a data set that Data does not hold, so the line is freed with the returned
// pointer. The pointer is never null: an index out of range gives a data set nothing was read
// into, and a failed load gives one whose section is not Loaded, which the caller has to test.
std::unique_ptr<AEMDataSet> TMainForm::MakeLineDataSet(int line)
{
    auto ds = std::make_unique<AEMDataSet>(Data->ViewWindowSet);
    if (line < 0 || line >= Data->LineCount())
        return ds;
    ModelSection *section = ds->Section();
    const std::string path = Data->FullPath(Data->ItemText(line));
    ds->FilePath = path;
    section->FilePath = path;
    section->Loaded = false;
    ds->Load(section, IsDatabase(path), false, ReadOptionsFrom(Globals));
    // One line without directions switches the option off for the whole program, even when that
    // line is read only for a command.
    if (section->LineDirectionsMissing)
        Globals.ShowLineDir = false;
    section->Loaded = ds->Loaded;
    // Named, so that the progress text names the line.
    ds->LineName = section->LineName;
    ds->Interp->LineName = section->LineName;
    return ds;
}

// The repaint is immediate because the loops over the lines hold up the event loop, and an
// ordinary update would wait until they end. With 3, 40 and " Revert: L10" the panel reads "Done 3
// of 40 Revert: L10".
void TMainForm::ShowLineDone(int done, int count, const std::string &tail)
{
    StatusPanels->SetText(12, "Done " + std::to_string(done) + " of " + std::to_string(count) + tail);
    StatusBar1->repaint();
}

// Panel 12 is shared with the progress texts, so a command that wrote there calls this at its end
// to put the grid surface's name back, or to empty the panel when no grid surface is on.
void TMainForm::ShowGridSurfaceName()
{
    StatusPanels->SetText(12, Globals.GridSurfaceOn ? Globals.GridSurfaceFile : std::string());
}

// Hands work a new InterpLine that carries only a line name and a file name; loading and saving
// are up to work. With needsModel set, a line whose model cannot be read is passed over and its
// file left alone. Without it, work runs for every line and must accept a null section. A line in
// memory is read again afterwards only if its surface belongs to the same file and that file is
// not noted as unread.
void TMainForm::ForEachLineFile(const std::function<void(InterpLine &, ModelSection *)> &work,
                                bool needsModel, const std::string &tail)
{
    HourGlass hourGlass;
    const int count = Data->LineCount();
    StartProgress(count, false);
    for (int i = 0; i < count; ++i) {
        // A line in memory lends its model; any other is read for the command and freed after it.
        AEMDataSet *kept = Data->GetDataSet(i);
        const bool inMemory = kept && kept->Loaded && kept->Section()->Loaded;
        std::unique_ptr<AEMDataSet> temporary;
        if (!inMemory && needsModel)
            temporary = MakeLineDataSet(i);
        ModelSection *section = inMemory ? kept->Section() : temporary ? temporary->Section() : nullptr;
        // The suffix is added to the full data file name, extension included. The clamp keeps the
        // index inside the table: a current layer of 7 takes suffix 4, and -1 takes suffix 0.
        const std::string file =
            Data->FullPath(Data->ItemText(i)) +
            std::string(InterpFileSuffixes[static_cast<size_t>(std::clamp<int>(InterpLayer.Current, 0, 4))]);
        std::string name = section ? section->LineName : std::string();
        if (!needsModel || (section && section->Loaded)) {
            InterpLine surface;
            surface.LineName = name;
            surface.FileName = file;
            work(surface, section);
            // Without a model the name is unknown until work has run, so the progress text takes
            // whatever name work left in the surface.
            if (name.empty())
                name = surface.LineName;
            // The line in memory takes what its file now holds.
            if (inMemory && kept->Interp->FileName == file && kept->Interp->UnreadFile != file)
                kept->Interp->LoadCSV(file, section, false);
        }
        // Lines passed over are counted too, so the count and the bar still reach their end.
        ShowLineDone(i + 1, count, tail + name);
        StepProgress();
    }
}

// Works on each line's own data set in Data, where ForEachLineFile uses a separate surface. The
// change is thus made in memory first and saved straight after. A failed save is reported and the
// loop goes on with the next line.
void TMainForm::ForEachLineKept(const std::function<void(InterpLine &, ModelSection &)> &work,
                                const std::string &tail, bool progress)
{
    const int count = Data->LineCount();
    // The loop loads every line in turn; the toolbar's current line is put back afterwards so that
    // the command leaves the user where he was.
    const int remembered = ToolBar1->CurrentLine();
    if (progress)
        StartProgress(count, false);
    for (int i = 0; i < count; ++i) {
        LoadSectionByIndex(i);
        AEMDataSet *ds = Data->GetDataSet(i);
        // A line whose data file could not be read has no model: its surface file stays as it is.
        if (ds && ds->Loaded && ds->Section()->Loaded) {
            work(*ds->Interp, *ds->Section());
            if (const std::string error = ds->Interp->Save(); !error.empty())
                ShowError(error, "File Error");
        }
        ShowLineDone(i + 1, count, tail + (ds ? ds->LineName : std::string()));
        if (progress)
            StepProgress();
    }
    ToolBar1->SetCurrentLine(remembered);
}

void TMainForm::InterpolateAllLines1Click()
{
    // The factor counts stations and must be at least 1 for interpolate: 0 or a negative value
    // becomes 1, while 10 stays 10.
    const int32_t step = std::max<int32_t>(InterpolationFactor, 1);
    const int8_t mode = GapMode();
    // A line whose surface file is missing, empty or unreadable gets no file.
    ForEachLineFile(
        [&](InterpLine &surface, ModelSection *section) {
            if (!surface.LoadCSV(surface.FileName, section, false))
                return;
            // Revert comes before interpolate, so that a repeated run starts from the reverted
            // surface and not from what the last run filled in.
            surface.Revert();
            surface.interpolate(step, *section, mode, PickOptionsFrom(Globals));
            surface.SaveCSV(surface.FileName, false);
        },
        true, " Threshold: " + ThresholdText() + ": ");
    ShowMessage("Completed ALL Lines");
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

void TMainForm::RevertAllLines1Click()
{
    // Only the file's nodes are needed: a line not in memory is not read for this.
    ForEachLineFile(
        [](InterpLine &surface, ModelSection *section) {
            // The section is null here for a line that is not in memory.
            if (!surface.LoadCSV(surface.FileName, section, false))
                return;
            surface.Revert();
            surface.SaveCSV(surface.FileName, false);
        },
        false, " Revert: ");
    SaveAndRedraw();
}

void TMainForm::MenuResistiveBase1Click()
{
    const int32_t step = std::max<int32_t>(InterpolationFactor, 1);
    const int8_t mode = GapMode();
    const bool twoEnds = AlternateMode1->isChecked();
    ForEachLineFile(
        [&](InterpLine &surface, ModelSection *section) {
            // The surface file is not loaded first: the pick starts on an empty surface, and the
            // save replaces whatever nodes the file held. A line without a surface file is
            // therefore handled as well, unlike in InterpolateAllLines1Click.
            surface.AutoPickLayerTop(99, *section, twoEnds, PickOptionsFrom(Globals));
            surface.Revert();
            surface.interpolate(step, *section, mode, PickOptionsFrom(Globals));
            surface.SaveCSV(surface.FileName, false);
        },
        true, ": ");
    ShowMessage("Completed ALL Lines");
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

// The shared path of the automatic surfaces: pick sets the nodes, then the surface is reverted and
// its gaps are filled by gapMode, and ForEachLineKept saves it before the next line is loaded.
void TMainForm::AutoSurfaceEveryLine(const std::function<void(InterpLine &, const ModelSection &)> &pick,
                                     int8_t gapMode, const std::string &tail, const std::string &closing)
{
    {
        // The inner block ends the hourglass before the closing message waits for the user.
        HourGlass hourGlass;
        const int32_t step = std::max<int32_t>(InterpolationFactor, 1);
        ForEachLineKept(
            [&](InterpLine &surface, ModelSection &section) {
                section.ComputeExtents();
                pick(surface, section);
                surface.Revert();
                surface.interpolate(step, section, gapMode, PickOptionsFrom(Globals));
            },
            tail, true);
        SaveAndRedraw();
    }
    ShowMessage(closing);
}

void TMainForm::AutoSurfaceAllLines1Click()
{
    std::string text;
    if (!UserInteraction().InputText("Top of Layer?",
                                     "Enter layer number to draw an auto line on top of\xE2\x80\xA6", text))
        return;
    // Text that is no whole number becomes -1, and so does a typed -1: no line is touched, but
    // panel 12 is still refreshed. Cancelling the question returns earlier and leaves the panel as
    // it is.
    const int n = StrToIntDefault(text, -1);
    const bool twoEnds = AlternateMode1->isChecked();
    if (n != -1)
        AutoSurfaceEveryLine(
            [&](InterpLine &s, const ModelSection &section) {
                // The pick gets the typed number less one, so 3 is passed as 2. The saturated sum
                // keeps the smallest integer from overflowing.
                s.AutoPickLayerTop(AddSaturated(n, -1), section, twoEnds, PickOptionsFrom(Globals));
            },
            GapMode(), " Layer: " + text + ": ", "Completed ALL lines for Layer: " + text);
    ShowGridSurfaceName();
}

void TMainForm::AutoRLallLines1Click()
{
    std::string text;
    if (!UserInteraction().InputText("RL Value?", "Enter RL value to make auto line at..", text))
        return;
    float rl = 0;
    const bool twoEnds = AlternateMode1->isChecked();
    // Parsing reports failure separately from the value, so a typed 0 is a valid RL here and no
    // number is reserved for refused text.
    if (TryParseFloat(text, rl))
        AutoSurfaceEveryLine(
            [&](InterpLine &s, const ModelSection &section) { s.AutoPickRL(rl, section, twoEnds); },
            GapMode(), " RL: " + text + ": ", "Completed ALL Lines for a RL of: " + text);
    ShowGridSurfaceName();
}

void TMainForm::AutoDEPTHAllLines1Click()
{
    std::string text;
    if (!UserInteraction().InputText("Depth Value?", "Enter Depth value to make auto line at..", text))
        return;
    float depth = 0;
    // A node on every station, whatever the alternate mode says, and the gaps at the same depth.
    if (TryParseFloat(text, depth))
        AutoSurfaceEveryLine(
            [&](InterpLine &s, const ModelSection &section) { s.AutoPickDepth(depth, section, false); }, 3,
            " Depth: " + text + ": ", "Completed ALL Lines for a Depth of: " + text);
    ShowGridSurfaceName();
}

void TMainForm::MenuCondTopAllLinesClick()
{
    // Read once before the loop, so every line is picked in the same mode.
    const bool twoEnds = AlternateMode1->isChecked();
    AutoSurfaceEveryLine(
        [&](InterpLine &s, const ModelSection &section) {
            s.AutoPickLayerTop(999, section, twoEnds, PickOptionsFrom(Globals));
        },
        GapMode(), " Cond Top Threshold" + ThresholdText() + ": ", "Completed ALL lines for cond top");
}

void TMainForm::FixInterpolatedPointsAllLines1Click()
{
    // The model is not used by the work, yet a line whose model cannot be loaded is still left out
    // by ForEachLineKept.
    ForEachLineKept([](InterpLine &surface, ModelSection &) { surface.FixInterpolated(); },
                    " Fix Interpolated points: ", true);
    SaveAndRedraw();
}

void TMainForm::RemovepointsdeeperthatMaxSectionDepth1Click()
{
    // The limit is the whole number in the menu item's Tag. At 0 or below there is no depth to cut
    // at, so no line is loaded or saved.
    const int m = TagOf(MaxSectionDepth1);
    if (m <= 0)
        return;
    // The progress bar is left out here; panel 12 still counts the lines.
    ForEachLineKept([m](InterpLine &surface, ModelSection &) { surface.DeleteBelowDepth(m); },
                    " Clean Deep points: ", false);
    SaveAndRedraw();
}
