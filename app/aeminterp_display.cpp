// Which lines are displayed, their loading, and the drawing hub. The section drawing itself is done
// by the data model; this file decides when.

#include "app/aeminterp.h"
#include "app/viewnavigation.h"

#include "app/aemhistograms.h"
#include "app/annotationcontroller.h"
#include "app/colourcontroller.h"
#include "app/drawnreport.h"
#include "app/drillingcontroller.h"
#include "app/editingcontroller.h"
#include "app/interpolationcontroller.h"
#include "app/inversioncontroller.h"
#include "app/navigationcontroller.h"
#include "app/planmapcontroller.h"
#include "app/reviewcontroller.h"
#include "app/sectionimage.h"
#include "app/settingskeys.h"
#include "app/splash.h"
#include "app/statusbarpanels.h"
#include "core/inlines.h"
#include "core/largepages.h"
#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "grids/ui/barchartview.h"
#include "model/aeminterpdata.h"
#include "model/aeminterpdb.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cmath>
#include <filesystem>

namespace {

// The extension is compared with its dot and without regard to case: "L10.CDI" matches ".cdi",
// while passing "cdi" would match nothing.
bool HasExtension(const std::string &name, const char *extension)
{
    const std::string ext = std::filesystem::path(name).extension().string();
    return QString::fromStdString(ext).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// Removes the folder and the last extension only, so "data/L10.1.cdi" becomes "L10.1".
std::string BaseFileName(const std::string &name)
{
    return std::filesystem::path(name).stem().string();
}

bool SplashShown()
{
    return FormSplash && FormSplash->isVisible();
}

// A line whose bearing should come from the line-direction table switches the arrows off while no
// table is loaded.
void SwitchArrowsOffWithoutDirections(const AEMDataSet &ds)
{
    if (ds.Section()->LineDirectionsMissing)
        Globals.ShowLineDir = false;
}

} // namespace

void TMainForm::PageControl1Change()
{
    if (PageControl1->currentWidget() != TabSheet1Line)
        return;
    // The page is sized only while it is in front: the sections take the size it has now. What
    // changed meanwhile (options, a first drawing put off) shows now.
    LayoutSectionImages();
    // Refreshed without drawing: the view has to know the new picture size first, and
    // SaveAndRedraw then draws once, after every line is marked.
    RefreshView(false);
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

// The order flag has to be set before Build, and so does View.Count where it changes, because
// Build itself is given only the current line.
void TMainForm::BuildDisplayedList()
{
    View.Reversed = ReverseSectionOrder1->isChecked();
    View.Build(ToolBar1->CurrentLine());
}

// Hides the old images, rebuilds the list, lays out the new images, loads the files and draws. The
// hiding must come before the layout: it covers every image in the map, so afterwards it would
// hide the new ones too. Layout and loading both go by the positions of the new list.
void TMainForm::FilesComboBoxChange()
{
    if (ToolBar1->ChoiceHeld())
        return;
    DetachSectionImages();
    BuildDisplayedList();
    LayoutSectionImages();
    LoadDisplayedSections();
    if (Data->LineCount() > 0)
        RefreshView(true);
}

void TMainForm::LoadDisplayedSections()
{
    if (Data->LineCount() == 0)
        return;
    StartProgress(View.Positions(), false);
    int valid = 0;
    // Only valid lines count for the splash window, while the progress display steps once for each
    // position. With 5 positions and 4 valid lines, the splash bar runs to 4 and the other takes 5
    // steps.
    for (int line : View.Lines())
        valid += Data->IsValid(line);
    if (SplashShown()) {
        FormSplash->ProgressBar1->setValue(0);
        SplashStep(FormSplash, "Section count: " + std::to_string(View.Positions()));
        SplashStep(FormSplash, "Sections to display: " + std::to_string(valid));
        FormSplash->ProgressBar1->setValue(0);
        FormSplash->ProgressBar1->setMaximum(valid);
    }
    // A negative current line means that no line is chosen: nothing is loaded then, and the
    // start-up file in the settings stays as it was.
    if (ToolBar1->CurrentLine() >= 0) {
        CentralFileName = ToolBar1->CurrentName();
        int number = 0;
        for (int position = 0; position < View.Positions(); ++position) {
            const int line = View.LineAt(position);
            if (SplashShown() && Data->IsValid(line))
                SplashStep(FormSplash, "Loading file for display: " + Data->ItemText(line) + " (" +
                                           std::to_string(++number) + " of " + std::to_string(valid) + ")");
            LoadSectionFile(position);
            StepProgress();
        }
        WriteSetting("Startup.File", CentralFileName);
    }
    // RedrawSections reports two more steps to the splash window, the drawing and the success, so
    // the bar starts again with a maximum of 2.
    if (FormSplash) {
        FormSplash->ProgressBar1->setValue(0);
        FormSplash->ProgressBar1->setMaximum(2);
    }
}

// Takes a position in the view, not a line number. It returns false for a position out of range, a
// line without a data set or a failed load. After a failed load the inversion setup and the titles
// are still updated, since the line keeps its place on the page.
bool TMainForm::LoadSectionFile(int position)
{
    if (position < 0 || position >= View.Positions())
        return false;
    HourGlass hourGlass;
    const int line = View.LineAt(position);
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds)
        return false;
    const std::string &item = Data->ItemText(line);
    // A line that is already loaded is not read again, so paging back to it keeps what is in
    // memory.
    const bool ok = ds->Loaded || Data->LoadDataSet(line, item, ReadOptionsFrom(Globals));
    SwitchArrowsOffWithoutDirections(*ds);
    // How a .cdi file is read depends on the settings of the options page, so a failure brings
    // that page to the front. Other file types have nothing to set there.
    if (!ok && HasExtension(item, ".cdi")) {
        SplashStep(FormSplash, "*** Failed to load - check CDI Settings and re start ***");
        PageControl1->setCurrentWidget(TabSheetTools);
        PageControl2->setCurrentWidget(TabSheetCDIOptions);
    }
    // Once the splash window is gone its log is no longer seen: say it where the user looks.
    if (!ok && !SplashShown())
        UserInteraction().Status("Failed to load " + item);
    // Its section is drawn empty with its title: the title names the file that could not be read.
    if (!ok)
        ds->Section()->LineName = BaseFileName(item);
    if (ok) {
        DataLoaded = true;
        CurrentLineName = ds->LineName;
        ReviewCommands->SetLineComponents(*ds->Section());
    }
    InversionCommands->FillInversionSetup(*ds->Control);
    // With one section the tab and the status bar carry its file name. With several, a general
    // title is used, since one name would fit only one of them.
    if (View.Count == 1) {
        PageControl1->setTabText(PageControl1->indexOf(TabSheet1Line), ToUi(BaseFileName(item)));
        StatusPanels->SetText(0, BaseFileName(item));
    } else {
        PageControl1->setTabText(PageControl1->indexOf(TabSheet1Line), QStringLiteral("AEM Sections"));
    }
    return ok;
}

// Takes a line number where LoadSectionFile takes a position, and calls LoadDataSet even for a
// line that is already loaded. If the load fails, DataLoaded, CurrentLineName and the titles keep
// their former values.
void TMainForm::LoadSectionByIndex(int line)
{
    if (line < 0 || line >= Data->LineCount())
        return;
    HourGlass hourGlass;
    const std::string &item = Data->ItemText(line);
    const bool loaded = Data->LoadDataSet(line, item, ReadOptionsFrom(Globals));
    SwitchArrowsOffWithoutDirections(*Data->GetDataSet(line));
    if (!loaded)
        return;
    DataLoaded = true;
    CurrentLineName = Data->GetDataSet(line)->LineName;
    const int page = PageControl1->indexOf(TabSheet1Line);
    if (View.Count != 1) {
        PageControl1->setTabText(page, ToUi("AEM Sections " + std::to_string(line + 1)));
    } else {
        PageControl1->setTabText(page, ToUi(BaseFileName(item)));
        StatusPanels->SetText(0, BaseFileName(item));
    }
}

// The images are only hidden and stay in the map, so LayoutSectionImage can show them again when
// their line returns. The ribbon width goes back to 1 for the next set of lines.
void TMainForm::DetachSectionImages()
{
    SetRibbonWidth(1);
    for (auto &[line, image] : SectionImages)
        image->hide();
}

void TMainForm::LayoutSectionImages()
{
    if (AEMHistogramForm)
        AEMHistogramForm->HideAllCharts();
    for (int position = 0; position < View.Positions(); ++position)
        LayoutSectionImage(position);
    NavigationCommands->UpdateSectionCursors();
}

// Gives the line at this position its strip of the panel, with a widget to show it and a picture
// of the same size for the data model to draw into. The list of displayed lines must be up to date
// before this runs.
void TMainForm::LayoutSectionImage(int position)
{
    if (position < 0 || position >= View.Positions())
        return;
    const int line = View.LineAt(position);
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds)
        return;
    const int count = std::max(View.Count, 1);
    // The strips share the height equally and the division drops the remainder: 1000 pixels for 3
    // sections give strips of 333, starting at 0, 333 and 666.
    const int height = PanelSectionsBG->height() / count;
    const QRect place(0, height * position, PanelSectionsBG->width(), height);
    // A reference into the map: a line laid out for the first time gets a null entry here, and the
    // assignment below stores its new image in the map.
    SectionImage *&image = SectionImages[line];
    if (!image || ds->Section()->NeedsRedraw) {
        // Later, not now: this may run from one of the image's own mouse events.
        if (image) {
            image->hide();
            image->deleteLater();
        }
        image = new SectionImage(line, PanelSectionsBG);
        connect(image, &SectionImage::MousePressed, this, &TMainForm::ImageSectionMouseDown);
        connect(image, &SectionImage::MouseMoved, this, &TMainForm::ImageSectionMouseMove);
        connect(image, &SectionImage::MouseReleased, this, &TMainForm::ImageSectionMouseUp);
        connect(image, &SectionImage::DoubleClicked, this, &TMainForm::ImageSectionDblClick);
    }
    image->setGeometry(place);
    image->show();
    // The data model draws into pictures of the image's size; a new size needs a full drawing.
    const QSize size(std::max(place.width(), 1), std::max(place.height(), 1));
    if (ds->SectionImage.size() != size) {
        // In large pages: every drawing writes the whole picture row by row.
        ds->SectionImage = LargePagePicture(size);
        // Until its first drawing the picture shows the panel's own background, not a black box.
        ds->SectionImage.fill(PanelSectionsBG->palette().color(PanelSectionsBG->backgroundRole()));
        ds->SecondImage = QImage();
        ds->Section()->NeedsRedraw = true;
    }
    // Set even when the size has not changed, because the widget may just have been made anew and
    // then has no picture yet.
    image->SetPicture(ds->SectionImage);
}

// Uses find because a lookup that inserted would leave a null image in the map, and the loops over
// SectionImages call each image without a test.
SectionImage *TMainForm::SectionImageOf(int line) const
{
    const auto it = SectionImages.find(line);
    return it == SectionImages.end() ? nullptr : it->second;
}

// Hands the data set's picture to the widget after a drawing. A line that has no widget or no data
// set is passed over.
void TMainForm::ShowSectionPicture(int line)
{
    SectionImage *image = SectionImageOf(line);
    AEMDataSet *ds = Data->GetDataSet(line);
    if (image && ds)
        image->SetPicture(ds->SectionImage);
}

// Returns false when nothing could be drawn, which RedrawView uses to decide about saving the
// ranges. The equalisation and the ranges are settled before the loop, so that all sections of one
// drawing are coloured alike.
bool TMainForm::RedrawSections()
{
    if (Closing || !Ready)
        return false;
    HourGlass hourGlass;
    if (!DataLoaded)
        return false;
    if (SplashShown())
        SplashStep(FormSplash, "Drawing sections");
    ColourCommands->ApplyHistogramEqualisation();
    // Unless the range is locked, every line takes the central line's own full range.
    if (!PanelResRange->Locked())
        if (AEMDataSet *central = Data->GetDataSet(View.CentralLine()))
            central->Section()->ResetClipRanges();
    ColourCommands->ApplyResRanges();
    StartProgress(View.Count, true);
    for (int k = 0; k < View.Count; ++k) {
        RedrawSection(View.LineAt(k));
        ColourCommands->PlotSectionHistogram(k);
        StepProgress();
    }
    // The first drawing closes the splash window. From then on SplashShown is false, and a failed
    // load is reported in the status bar.
    if (SplashShown()) {
        SplashStep(FormSplash, "Loaded successfully");
        FormSplash->ProgressBar1->setValue(FormSplash->ProgressBar1->maximum());
        FormSplash->hide();
    }
    DrillingCommands->ShowHoleLogLabel();
    ColourCommands->DrawLegends();
    ReportSectionsDrawn(static_cast<int>(View.Lines().size()));
    AnnotationCommands->CollectAnnotations();
    // Emitted last, so a receiver finds the sections drawn and the annotations collected.
    Q_EMIT SectionsRedrawn();
    return true;
}

void TMainForm::SaveLine(int line)
{
    // Saved only where it could be drawn: never while closing or before start-up ends.
    if (Closing || !Ready || !DataLoaded)
        return;
    AEMDataSet *ds = Data->GetDataSet(line);
    // A line that was never loaded has nothing to save.
    if (!ds || !ds->Section()->Loaded)
        return;
    // An error here is shown but does not end the method, so the annotations are still saved when
    // the interpretation could not be.
    if (const std::string error = ds->Interp->Save(); !error.empty())
        ShowError(error, "File Error");
    if (ds->Annotations->Save())
        AnnotationCommands->AnnotationsSaved(line);
}

// Closing, Ready and DataLoaded are tested here as well as in SaveLine, because the interpolation
// runs before SaveLine makes its own tests. The menu item is tested for null first.
void TMainForm::SaveDisplayedLines()
{
    // With automatic interpolation every save of the displayed lines interpolates them first.
    const bool interpolate =
        AutoInterpolate1 && AutoInterpolate1->isChecked() && !Closing && Ready && DataLoaded;
    for (int line : View.Lines()) {
        if (interpolate)
            InterpolationCommands->InterpolateLine(line);
        SaveLine(line);
    }
}

// Saving comes first because it may interpolate the lines, and the drawing should already show the
// result.
void TMainForm::SaveAndRedraw()
{
    SaveDisplayedLines();
    RedrawView();
}

// The ranges are saved only after a real drawing, so a call during start-up or closing does not
// write ranges that were never applied.
void TMainForm::RedrawView()
{
    if (RedrawSections())
        SaveSectionRanges();
}

// Copies the window's present options into the section, the interpretation and the annotations of
// one line, has the data model draw it, and then shows the picture and redraws the line on the
// plan. An option that affects the picture must therefore be set before SelectLine is called.
void TMainForm::RedrawSection(int line)
{
    if (Closing || !Ready || !DataLoaded)
        return;
    AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds)
        return;
    // A line that could not be loaded has nothing to save; it shows the background and its title.
    if (!ds->Section()->Loaded) {
        Data->SetViewWindow(line);
        Data->DrawSection(line, Data->LogResistivity, SectionStyleFrom(Globals));
        ShowSectionPicture(line);
        return;
    }
    ModelSection &section = *ds->Section();
    // The options as the menu shows them now; the settings are only written from them when saved.
    section.ColourByLayer = OptionFlag("Section.ColourByLayer");
    section.Thematic = ColourCommands && ColourCommands->ThematicColour1->isChecked();
    section.SetDrawParameters(static_cast<uint16_t>(RibbonWidth), 4);
    section.SetInvertColour(OptionFlag("Res.Invert"));
    section.SetBottomLayerThickness(TruncSaturated<int16_t>(TagOf(BottomLayerThickness1)));
    section.SetMaxSectionDepth(TruncSaturated<int16_t>(TagOf(MaxSectionDepth1)));
    if (ds->Reader)
        ds->Reader->SetSampleInterval(Globals.DBSampleInterval);
    // repaint paints at once, where update would wait for the event loop, so the section is seen
    // growing while it is drawn. The image is looked up by line at each call, because its widget
    // can be replaced between drawings.
    section.StationDrawn = [this, line](const QImage &picture) {
        if (SectionImage *image = SectionImageOf(line)) {
            image->SetPicture(picture);
            image->repaint();
        }
    };
    // The conductance bar shows the model between the ground and the working surface, which may
    // have been edited since the last drawing.
    if (Globals.ColourBars[0].On && section.NeedsRedraw)
        section.ComputeConductance(nullptr, ds->Interp.get(), nullptr);
    // The working surface and the node options belong to the window, so they are passed on before
    // each drawing. Setting them only when they change would leave out lines that come into view
    // later.
    ds->Interp->SurfaceIndex = InterpLayer.Current;
    ds->Interp->ShowNodes = EditingCommands->ShowNode1->isChecked();
    ds->Interp->ShowInterpolated = EditingCommands->ShowInterpolatedNodes1->isChecked();
    ds->Annotations->TextOffset = AnnotationCommands->TextOffset();
    ds->Annotations->AvoidOverlap = AnnotationCommands->AvoidOverlap();
    Data->SelectLine(line, SectionStyleFrom(Globals));
    SwitchArrowsOffWithoutDirections(*ds);
    Globals.DHSettings.LogLabels = Data->HoleLogLabels;
    ShowSectionPicture(line);
    PlanMapCommands->RedrawPlanLine(line);
}

// Fits the shared view to the central line and the size of its picture, then draws if asked to.
// Without lines, a central line or its data set it returns early and leaves ViewChanged alone.
void TMainForm::RefreshView(bool draw)
{
    const int central = View.CentralLine();
    if (Data->LineCount() == 0 || central < 0)
        return;
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds)
        return;
    ModelSection &section = *ds->Section();
    // Before the first drawing the shared view window is the central line's own extent.
    if (!Data->ViewWindowSet && section.Loaded) {
        section.ComputeExtents();
        Data->TakeViewWindow(central);
        Data->ViewWindowSet = true;
    }
    View.Refresh(*Data, ds->SectionImage.width(), ds->SectionImage.height());
    // While DrawAfterStart is off the view is still brought up to date and only the drawing is
    // left out. ViewChanged is set in both cases.
    if (draw && DrawAfterStart) {
        RedrawView();
        ColourCommands->DrawScaleBars();
    }
    ViewChanged = true;
}

// Only sets the flags; the drawing comes with the next redraw. Lines not displayed now are marked
// too, since a changed option must also show when they are paged to. LayoutSectionImage reads the
// same flag and gives a marked line a new widget.
void TMainForm::MarkAllSectionsForRedraw()
{
    for (int i = 0; i < Data->LineCount(); ++i)
        if (AEMDataSet *ds = Data->GetDataSet(i))
            ds->Section()->NeedsRedraw = true;
}

AEMData &TMainForm::LineData()
{
    return *Data;
}

SectionView &TMainForm::DisplayView()
{
    return View;
}

// The width is stored even while there is no ColourCommands to show it, so the method can be
// called before the controller is made.
void TMainForm::SetRibbonWidth(int width)
{
    RibbonWidth = static_cast<int16_t>(width);
    if (ColourCommands)
        ColourCommands->ShowRibbonWidth(width);
}

// Reads the central line from its file again, which LoadSectionFile would skip for a loaded line.
// If Loaded is still false after the attempt, SaveLine leaves the line alone and RedrawSection
// shows only the background and title.
void TMainForm::Reload1Click()
{
    const int central = View.CentralLine();
    if (AEMDataSet *ds = Data->GetDataSet(central)) {
        ds->Section()->Loaded = false;
        ds->Reader.reset();
        ds->Load(ds->Section(), Data->LineDirectionsFromTable, false, ReadOptionsFrom(Globals));
        SwitchArrowsOffWithoutDirections(*ds);
        // Runs the inversion program added since are offered at once.
        InversionCommands->FillInversionSetup(*ds->Control);
    }
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

// ---- Commands that change the displayed set ----

void TMainForm::SectCount1Click(QAction *item)
{
    // Done before the early return below: a click on the item already checked would switch its
    // mark off, and this sets it again.
    for (QAction *other : SectCountItems)
        other->setChecked(other == item);
    SectionCountMenu->setTitle(SectionCountMenu->property("Hint").toString() +
                               item->property("Hint").toString());
    const int count = item->property("Tag").toInt();
    if (count == View.Count)
        return;
    DetachSectionImages();
    // The count must change before the list is built, since it decides how many lines the page
    // holds.
    View.Count = count;
    BuildDisplayedList();
    MarkAllSectionsForRedraw();
    LayoutSectionImages();
    LoadDisplayedSections();
    RefreshView(true);
}

void TMainForm::SectionCountUP1Click()
{
    if (ToolBar1->LineCount() == 0)
        return;
    // The current line is moved by a whole page, and FilesComboBoxChange then does the same work
    // as a choice in the toolbar. While the toolbar holds its choice, that call returns without
    // changing the page.
    ToolBar1->SetCurrentLine(View.PreviousPage(ToolBar1->CurrentLine()));
    FilesComboBoxChange();
}

void TMainForm::SectionCountDOWN1Click()
{
    if (ToolBar1->LineCount() == 0)
        return;
    ToolBar1->SetCurrentLine(View.NextPage(ToolBar1->CurrentLine(), ToolBar1->LineCount()));
    FilesComboBoxChange();
}

// The action has already changed its mark when triggered arrives, so BuildDisplayedList reads the
// new order. The rest follows the same steps as a new section count.
void TMainForm::ReverseSectionOrder1Click()
{
    DetachSectionImages();
    BuildDisplayedList();
    MarkAllSectionsForRedraw();
    LayoutSectionImages();
    LoadDisplayedSections();
    RefreshView(true);
}

void TMainForm::UnloadSections1Click()
{
    DetachSectionImages();
    // deleteLater leaves the widgets alive until control is back in the event loop. The map is
    // cleared straight afterwards, so no later lookup finds an image about to go.
    for (auto &[line, image] : SectionImages)
        image->deleteLater();
    SectionImages.clear();
    Data->Clear(true);
    for (const auto &name : TabSheetFileSetup->Files())
        Data->AddDataSet(name);
    // With this cleared, SaveLine and RedrawSections do nothing until a file has been loaded
    // again.
    DataLoaded = false;
    // Only the lines are read again: the rest of the start-up (its questions, the version check, a
    // possible restart) has nothing to do with memory.
    FilesComboBoxChange();
}

void TMainForm::MovngAverageTest1Click()
{
    const int central = View.CentralLine();
    AEMDataSet *ds = Data->GetDataSet(central);
    if (!ds || !ds->Section()->Loaded)
        return;
    // Only the central line is averaged, but all lines are redrawn, because the others take their
    // range from it unless the range is locked.
    ds->Section()->MovingAverage(5);
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

// ---- Vertical exaggeration ----

bool TMainForm::ApplyVEMenuItem(QAction *item, bool ask)
{
    // The question is asked only when the user picks the custom item; SyncVEMenu passes false to
    // apply an item without asking. A refused value returns before anything has changed. After a
    // cancel the present exaggeration becomes the item's hint, and the method goes on with it.
    if (item == Custom1 && ask) {
        std::string text = FloatToStrWidth(View.VerticalExaggeration, 0, 1);
        if (UserInteraction().InputText("Enter Vertical Exaggeration", "VE:", text)) {
            // A section turned upside down or flattened helps nobody: the view stays as it was.
            const std::optional<float> value = ParseExaggeration(text);
            if (!value) {
                ShowError("The vertical exaggeration must be a number above 0, not \"" + text + "\".",
                          "Vertical Exaggeration");
                return false;
            }
            Custom1->setProperty("Hint", ToUi(FloatToStrWidth(*value, 0, 1)));
        } else {
            Custom1->setProperty("Hint", ToUi(FloatToStrWidth(View.VerticalExaggeration, 0, 1)));
        }
    }
    // The value is taken from the item's hint, for the fixed items and the custom one alike, so
    // the menu title and the view cannot disagree on their source.
    const std::string hint = FromUi(item->property("Hint").toString());
    VerticalExaggeration1->setTitle(VerticalExaggeration1->property("Hint").toString() +
                                    ToUi(" (" + hint + ")"));
    // A section turned upside down helps nobody: zero or less is taken as 1.
    View.VerticalExaggeration = SectionView::ValidExaggeration(StrToFloatDefault(hint, 1.0f));
    // Must be false: with true, SyncVEMenu would call this method again, and the two would go on
    // calling each other without end.
    SyncVEMenu(false);
    return true;
}

// Marks the menu item that fits the view's exaggeration, going by its whole part: 0.5 gives 0 and
// so VE0_5, 5 gives VE5, and 7, which has no entry, stays with Custom1. If asked, it then applies
// that item.
void TMainForm::SyncVEMenu(bool apply)
{
    const int whole = static_cast<int>(View.VerticalExaggeration);
    QAction *item = Custom1;
    static const std::pair<int, const char *> items[] = {{0, "VE0_5"}, {1, "VE1"}, {2, "VE2"},  {3, "VE3"},
                                                         {4, "VE4"},   {5, "VE5"}, {10, "VE10"}};
    for (const auto &[value, name] : items)
        if (whole == value)
            for (QAction *candidate : VEItems)
                if (candidate->objectName() == QLatin1String(name))
                    item = candidate;
    if (item == Custom1)
        Custom1->setProperty("Hint", ToUi(FloatToStrWidth(View.VerticalExaggeration, 0, 1)));
    // A menu item and its twin share the index k. The size test covers the time when VEItems is
    // filled but the twins are not all made.
    for (size_t k = 0; k < VEItems.size(); ++k) {
        VEItems[k]->setChecked(VEItems[k] == item);
        if (k < VETwins.size())
            VETwins[k]->setChecked(VEItems[k] == item);
    }
    if (apply)
        ApplyVEMenuItem(item, false);
}

// RefreshView fits the view to the new exaggeration before it draws. A refused value ends here,
// with no redraw.
void TMainForm::VE1Click(QAction *item)
{
    if (!ApplyVEMenuItem(item, true))
        return;
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

// ---- Section images ----

void TMainForm::ConnectDisplayCommands()
{
    SectCountItems = {SectCount1, SectCount2, SectCount3, SectCount4,
                      SectCount5, SectCount7, SectCount9, SectCount11};
    // VETwins is filled in this order, and SyncVEMenu pairs the two lists by index, so items must
    // not be added to one list alone.
    VEItems = {Custom1, VE0_5, VE1, VE2, VE3, VE4, VE5, VE10};
    for (QAction *item : SectCountItems)
        connect(item, &QAction::triggered, this, [this, item] { SectCount1Click(item); });
    // The pop-up of the vertical scale offers the same values; each twin applies its menu item.
    PopupMenuVE = new QMenu(this);
    PopupMenuVE->setObjectName(QStringLiteral("PopupMenuVE"));
    for (QAction *item : VEItems) {
        connect(item, &QAction::triggered, this, [this, item] { VE1Click(item); });
        QAction *twin = PopupMenuVE->addAction(item->text());
        const QString name = item->objectName();
        // The twin's name is the item's with a p in front, such as pVE2 for VE2; Custom1 is the
        // exception and gives pCustom.
        twin->setObjectName(item == Custom1 ? QStringLiteral("pCustom") : QLatin1Char('p') + name);
        twin->setCheckable(true);
        // Passes the menu item and not the twin, because the hint with the value is on the item,
        // and the question for a custom value is asked only if the action is Custom1 itself.
        connect(twin, &QAction::triggered, this, [this, item] { VE1Click(item); });
        VETwins.push_back(twin);
    }
    connect(SectionCountUP1, &QAction::triggered, this, &TMainForm::SectionCountUP1Click);
    connect(SectionCountDOWN1, &QAction::triggered, this, &TMainForm::SectionCountDOWN1Click);
    connect(ReverseSectionOrder1, &QAction::triggered, this, &TMainForm::ReverseSectionOrder1Click);
    connect(Reload1, &QAction::triggered, this, &TMainForm::Reload1Click);
    connect(UnloadSections1, &QAction::triggered, this, &TMainForm::UnloadSections1Click);
    connect(MovngAverageTest1, &QAction::triggered, this, &TMainForm::MovngAverageTest1Click);
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    // Starting a running QTimer begins its interval again, so the resize events that follow each
    // other quickly during a drag put off the timeout until they stop.
    Timer3->start();
}
