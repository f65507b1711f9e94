// The plan map's operations: collecting the surfaces of all lines, drawing them with the overlays,
// the pointer on the map and the line it picks, and the section-label options of the same page.

#include "app/aeminterp.h"
#include "app/aemplanmap.h"
#include "app/linetoolbar.h"
#include "app/planmapgroup.h"
#include "app/planpicture.h"
#include "app/settingskeys.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/canvas.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "model/planmap.h"
#include "platform/interaction.h"
#include "platform/progress.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"

#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The annotation groups of every line over the plot, which fills the picture from its top left.
void DrawPlanAnnotations(const AnnotMap &annotations, QPainter &painter, const PlanFrame &frame)
{
    MinMaxMap extents;
    extents[0].Add(static_cast<float>(frame.MinEast));
    extents[0].Add(static_cast<float>(frame.MinEast + frame.EastExtent));
    extents[1].Add(static_cast<float>(frame.MinNorth));
    extents[1].Add(static_cast<float>(frame.MinNorth + frame.NorthExtent));
    annotations.DrawOnPlan(painter, extents, static_cast<int>(std::lround(frame.Width)),
                           static_cast<int>(std::lround(frame.Height)));
}

// The window's plot on its picture; false before anything is placed.
bool PlanFrameOf(const PlanMap &plan, const TAEMPlanMapForm &form, PlanFrame &frame)
{
    const QImage &picture = std::as_const(*form.PlanImage).Picture();
    return !picture.isNull() && plan.Frame(picture.width(), picture.height(), frame);
}

void PlanBarColour(QProgressBar *bar, TColor colour)
{
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, ToQColor(colour));
    bar->setPalette(palette);
}

} // namespace

void TMainForm::ConnectPlanMap()
{
    Plan = std::make_unique<PlanMap>();
    PlanMapShow = new QAction(QStringLiteral("Plan Map"), this);
    PlanMapShow->setObjectName(QStringLiteral("PlanMapShow"));
    ViewMenu->insertAction(ShowFilename1, PlanMapShow);
    connect(PlanMapShow, &QAction::triggered, this, &TMainForm::PlanMapShowClick);

    ShowFilename1->setEnabled(true);
    ShowLineDirectionArrows1 = new QAction(QStringLiteral("Show Line Direction Arrows"), this);
    ShowLineDirectionArrows1->setObjectName(QStringLiteral("ShowLineDirectionArrows1"));
    ShowLineEndCoordinates1 = new QAction(QStringLiteral("Show Line End Coordinates"), this);
    ShowLineEndCoordinates1->setObjectName(QStringLiteral("ShowLineEndCoordinates1"));
    const QList<QAction *> after = ViewMenu->actions();
    const int at = static_cast<int>(after.indexOf(ShowFilename1));
    QAction *next = at >= 0 && at + 1 < after.size() ? after[at + 1] : nullptr;
    for (QAction *item : {ShowLineDirectionArrows1, ShowLineEndCoordinates1}) {
        item->setCheckable(true);
        item->setChecked(true);
        ViewMenu->insertAction(next, item);
    }
    for (QAction *item : {ShowFilename1, ShowLineDirectionArrows1, ShowLineEndCoordinates1})
        connect(item, &QAction::triggered, this, &TMainForm::ShowFilename1Click);
}

void TMainForm::ShowFilename1Click()
{
    Globals.ShowFileName = ShowFilename1->isChecked();
    Globals.ShowLineDir = ShowLineDirectionArrows1->isChecked();
    Globals.ShowCoords = ShowLineEndCoordinates1->isChecked();
    MarkAllSectionsForRedraw();
    RedrawView();
}

// ---- Collecting ----

int TMainForm::CollectPlanLine(int line, bool reread)
{
    if (!Plan || line < 0 || line >= Data->LineCount())
        return 0;
    AEMDataSet *ds = Data->GetDataSet(line);
    if (AEMPlanMapForm && AEMPlanMapForm->SelectedValue() == PlanValue::Conductance && ds && ds->Loaded &&
        ds->Section()->Loaded)
        ds->Section()->ComputeConductance(nullptr, ds->Interp.get(), nullptr);
    const std::string &item = Data->ItemText(line);
    const std::string file = Data->FullPath(item) + std::string(InterpFileSuffixes[InterpLayer.Current]);
    const int nodes = Plan->CollectLine(line, item, file, reread);
    PlanExtents = Plan->Extents;
    return nodes;
}

void TMainForm::RedrawPlanLine(int line)
{
    if (!Plan || !Plan->PointsCollected || !AEMPlanMapForm || !AEMPlanMapForm->isVisible())
        return;
    const AEMDataSet *ds = Data->GetDataSet(line);
    if (!ds || !ds->Interp || line >= Data->LineCount())
        return;
    // The working surface was saved before this drawing: it is what its file now holds, read without
    // waiting for the file's time stamp to change.
    Plan->CollectSurface(line, Data->ItemText(line), ds->Interp->Nodes);
    PlanExtents = Plan->Extents;
    DrawPlanMap(false, line);
}

bool TMainForm::BuildPlanData()
{
    if (!Plan || Plan->PointsCollected)
        return Plan && Plan->PointsCollected;
    Plan->Clear();
    Progress *progress = AEMPlanMapForm ? &AEMPlanMapForm->ProgressBar1() : nullptr;
    if (AEMPlanMapForm) {
        PlanBarColour(AEMPlanMapForm->ProgressBar, BarColourRed);
        AEMPlanMapForm->SetStatus("Loading Data");
    }
    if (progress)
        progress->Start(Data->LineCount());
    int withNodes = 0;
    for (int i = 0; i < Data->LineCount(); ++i) {
        withNodes += CollectPlanLine(i) > 0;
        if (progress)
            progress->Set(i + 1);
    }
    if (PlanBaseLoaded)
        Plan->WidenBy(Data->PlanPoints);
    PlanExtents = Plan->Extents;
    if (progress)
        progress->Start(withNodes);
    if (AEMPlanMapForm)
        AEMPlanMapForm->SetStatus("");
    TabSheet4Colouring->GroupBoxPlanMap->ShowReferenceLines(Plan->ReferenceLines());
    return Plan->PointsCollected;
}

// ---- Drawing ----

void TMainForm::CreatePlanMapImages()
{
    if (!AEMPlanMapForm)
        return;
    TAEMPlanMapForm &form = *AEMPlanMapForm;
    const QSize size = form.PanelMapImage->size().expandedTo(QSize(1, 1));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(ToQColor(TabSheet4Colouring->GroupBoxPlanMap->ColorBoxPlanMapBG->Colour()));
    form.PlanImage->setGeometry(QRect(QPoint(0, 0), size));
    form.PlanImage->SetPicture(picture);
    form.PlanImage->show();
    form.PlanCursorImage->hide();
    form.PlanCursorImage->raise();
}

void TMainForm::DrawPlanMap(bool rebuild, int line)
{
    if (!AEMPlanMapForm || !Plan)
        return;
    TAEMPlanMapForm &form = *AEMPlanMapForm;
    const bool drawBar = rebuild || !Plan->PointsCollected;
    if (!form.isVisible())
        return;
    if (rebuild)
        Plan->PointsCollected = false;
    if (form.Paused())
        return;
    HourGlass wait;
    BuildPlanData();
    if (form.PlanImage->Picture().isNull())
        CreatePlanMapImages();
    QImage &picture = form.PlanImage->Picture();
    PlanStyle style = form.Style();
    style.Background = TabSheet4Colouring->GroupBoxPlanMap->ColorBoxPlanMapBG->Colour();
    style.ConductanceMin = Globals.ColourBars[0].Min;
    style.ConductanceMax = Globals.ColourBars[0].Max;
    PlanFrame frame;
    const bool placed = Plan->Frame(picture.width(), picture.height(), frame);
    if (line == -1) {
        Plan->DrawBackground(picture, style, PlanBaseLoaded ? &Data->PlanPoints : nullptr);
        // The chosen MapInfo tables under the nodes, to the plan's scale.
        if (placed) {
            for (const std::string &file : form.SelectedTabFiles()) {
                TabGrid layer(file, true, false, false, false, false, false);
                layer.ClearCanvas = false;
                layer.CoordSysCaption = false;
                layer.WorldExtents[0].Reset();
                layer.WorldExtents[0].Add(static_cast<float>(frame.MinEast));
                layer.WorldExtents[0].Add(static_cast<float>(frame.MinEast + frame.EastExtent));
                layer.WorldExtents[1].Reset();
                layer.WorldExtents[1].Add(static_cast<float>(frame.MinNorth));
                layer.WorldExtents[1].Add(static_cast<float>(frame.MinNorth + frame.NorthExtent));
                QPainter painter(&picture);
                painter.setClipRect(QRect(0, 0, TruncSaturated(frame.Width), TruncSaturated(frame.Height)));
                layer.DrawTab(painter);
            }
        }
    }
    if (!Plan->PointsCollected) {
        form.PlanImage->update();
        return;
    }
    PlanBarColour(form.ProgressBar, BarColourGreen);
    form.SetStatus("Drawing Map");
    form.ProgressBar1().Start(static_cast<int>(Plan->Points.size()));
    const std::function<void()> refresh = [&form] { form.PlanImage->repaint(); };
    Plan->DrawNodes(picture, style, line, &form.ProgressBar1(),
                    PlanRefreshEachLine && line == -1 ? refresh : std::function<void()>());
    if (drawBar)
        DrawPlanColourBar();

    // The overlays, to the plot's size and its extents in whole metres.
    if (placed) {
        const int32_t xMin = TruncSaturated<int32_t>(frame.MinEast);
        const int32_t xMax = TruncSaturated<int32_t>(frame.MinEast + frame.EastExtent);
        const int32_t yMin = TruncSaturated<int32_t>(frame.MinNorth);
        const int32_t yMax = TruncSaturated<int32_t>(frame.MinNorth + frame.NorthExtent);
        const int32_t width = TruncSaturated<int32_t>((static_cast<double>(xMax) - xMin) * frame.Scale);
        const int32_t height = TruncSaturated<int32_t>((static_cast<double>(yMax) - yMin) * frame.Scale);
        if (form.ShowAnnotation1->isChecked() && Annotations) {
            QPainter painter(&picture);
            DrawPlanAnnotations(*Annotations, painter, frame);
        }
        Canvas canvas(picture);
        DrawPoints(Data->PointsToMap, &canvas, xMin, xMax, yMin, yMax, width, height);
        DrillHoles::DrawCollars(Data->Holes, &canvas, xMin, xMax, yMin, yMax, width, height);
    }
    form.SetStatus("");
    form.ProgressBar1().Finish();
    form.PlanImage->update();
}

void TMainForm::DrawPlanColourBar()
{
    if (!AEMPlanMapForm || !Plan)
        return;
    TAEMPlanMapForm &form = *AEMPlanMapForm;
    PlanStyle style = form.Style();
    style.ConductanceMin = Globals.ColourBars[0].Min;
    style.ConductanceMax = Globals.ColourBars[0].Max;
    QImage bar(512, 29, QImage::Format_RGB32);
    Plan->DrawColourBar(bar, style, FromQColor(form.palette().color(QPalette::Button)));
    form.ImageRLColorBar->setPixmap(QPixmap::fromImage(bar));
    const PlanBarRange range = Plan->BarRange(style);
    form.SetTrackRange(range.Min, range.Max);
}

void TMainForm::ShowPlanMap()
{
    if (Closing || !Ready || !AEMPlanMapForm)
        return;
    HourGlass wait;
    CreatePlanMapImages();
    PlanRefreshEachLine = true;
    if (AEMPlanMapForm->isVisible()) {
        PlanRefreshEachLine = false;
        DrawPlanMap(false, -1);
    }
}

void TMainForm::PlanMapShowClick()
{
    if (!AEMPlanMapForm || AEMPlanMapForm->isVisible())
        return;
    AEMPlanMapForm->ListTabFiles(CurrentFolder);
    AEMPlanMapForm->show();
    ShowPlanMap();
}

// ---- Pointer ----

void TMainForm::MarkPlanCursor(float East, float North)
{
    PlanFrame frame;
    if (!AEMPlanMapForm || !Plan || !AEMPlanMapForm->isVisible() ||
        !PlanFrameOf(*Plan, *AEMPlanMapForm, frame))
        return;
    TAEMPlanMapForm &form = *AEMPlanMapForm;
    const QPoint at =
        form.PlanImage->FromPicture(frame.Column(East), frame.Row(North)) + form.PlanImage->pos();
    QWidget *cross = form.PlanCursorImage;
    cross->move(at.x() - cross->width() / 2, at.y() - cross->height() / 2);
    cross->show();
    cross->raise();
}

void TMainForm::ZoomPlanImage(int direction)
{
    if (!AEMPlanMapForm)
        return;
    PlanPicture *picture = AEMPlanMapForm->PlanImage;
    picture->setGeometry(PlanMap::Zoomed(picture->geometry(), direction));
}

void TMainForm::ImagePlanMouseMove(int X, int Y)
{
    if (!AEMPlanMapForm || !Plan || !Plan->PointsCollected)
        return;
    TAEMPlanMapForm &form = *AEMPlanMapForm;
    form.PlanCursorImage->hide();
    PlanFrame frame;
    if (!PlanFrameOf(*Plan, form, frame))
        return;
    const QPointF at = form.PlanImage->ToPicture(X, Y);
    const int32_t east = frame.EastAt(at.x()), north = frame.NorthAt(at.y());
    const char *texts[] = {"Line: ", "Interp: ", "Station: ", "RL: ", "Depth: "};
    for (int k = 0; k < 5; ++k)
        StatusPanels->SetText(k, texts[k]);
    StatusPanels->SetText(5, "East: " + std::to_string(east));
    StatusPanels->SetText(6, "North: " + std::to_string(north));
    StatusPanels->SetText(7, "Res: ");
    StatusPanels->SetText(8, "log Res: ");
    CursorEast = east;
    CursorNorth = north;
    if (PlanDragging) {
        form.PlanImage->move(form.PlanImage->pos() + QPoint(X - PlanDragX, Y - PlanDragY));
    } else if (PlanLeftDown) {
        SelectLineAtPlanCursor();
    }
}

void TMainForm::ImagePlanMouseDown(Qt::MouseButton button, int X, int Y)
{
    if (button == Qt::RightButton) {
        PlanDragging = true;
        PlanDragX = X;
        PlanDragY = Y;
    } else if (button == Qt::LeftButton) {
        PlanLeftDown = true;
        StartHoleHintTimer();
    }
}

void TMainForm::ImagePlanMouseUp(Qt::MouseButton button, int X, int Y)
{
    PlanLeftDown = false;
    if (button == Qt::RightButton && PlanDragging && AEMPlanMapForm) {
        PlanPicture *picture = AEMPlanMapForm->PlanImage;
        picture->move(picture->pos() + QPoint(X - PlanDragX, Y - PlanDragY));
        PlanDragging = false;
    }
}

void TMainForm::SelectLineAtPlanCursor()
{
    if (!Plan)
        return;
    const PlanHitBox *box = Plan->HitAt(CursorEast, CursorNorth);
    if (!box || box->FileName.empty())
        return;
    const int index = ToolBar1->Find(box->FileName);
    if (index < 0)
        return;
    const int32_t station = box->Station;
    PageControl1->setCurrentWidget(TabSheet1Line);
    if (!Data->IsValid(View.CentralLine()))
        return;
    const bool rlWindow = Data->RLWindowSet;
    const float minRL = std::trunc(Data->ViewMinRL), maxRL = std::trunc(Data->ViewMaxRL);
    ToolBar1->SetCurrentLine(index);
    FilesComboBoxChange();
    if (AEMDataSet *ds = Data->GetDataSet(View.CentralLine()); ds && ds->Section()) {
        const ModelSection &section = *ds->Section();
        const int32_t span =
            section.XToStation(section.StationToX(station) + ds->SectionImage.width()) - station;
        Data->ViewMinStation = static_cast<float>(station - span / 2);
        Data->ViewMaxStation = static_cast<float>(station + span / 2);
        Data->ViewWindowSet = true;
    }
    Data->RLWindowSet = rlWindow;
    Data->ViewMinRL = minRL;
    Data->ViewMaxRL = maxRL;
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

// ---- Overlays and symbol sizes ----

void TMainForm::ButtonLoadXYZtoMapClick()
{
    FileDialogOptions dialog;
    dialog.caption = "Open XYZ File…";
    dialog.folder = DialogFolder.empty() ? CurrentFolder : DialogFolder;
    dialog.filter = "XYZ File (*.xyz);;All files (*)";
    const auto file = UserInteraction().OpenFile(dialog);
    if (!file)
        return;
    LoadPointsFile(Data->PointsToMap, *file);
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

void TMainForm::ButtonClearXYZMapPointsClick()
{
    Data->PointsToMap.clear();
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

void TMainForm::LoadPlanBaseFiles()
{
    if (PlanBaseLoaded)
        return;
    HourGlass wait;
    // The project folder: the program never changes its working folder.
    const auto files = ListFiles(CurrentFolder, "*.lst", true, -1);
    if (!files || files->empty())
        return;
    for (const std::string &file : *files)
        Data->PlanPoints.LoadFile(file);
    PlanBaseLoaded = true;
    PlanRefreshEachLine = false;
    DrawPlanMap(true, -1);
}

void TMainForm::PlanSizeChange()
{
    if (PlanSizeUpdating)
        return;
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

void TMainForm::PlanBothSizeChange()
{
    if (!AEMPlanMapForm)
        return;
    PlanSizeUpdating = true;
    AEMPlanMapForm->CSpinEditX->setValue(AEMPlanMapForm->CSpinEditBoth->value());
    AEMPlanMapForm->CSpinEditY->setValue(AEMPlanMapForm->CSpinEditBoth->value());
    PlanSizeUpdating = false;
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

void TMainForm::PlanMapFromSettings()
{
    const MainSettings &s = *Settings;
    if (AEMPlanMapForm) {
        PlanSizeUpdating = true;
        AEMPlanMapForm->ShowSizes(s.Int("PlanMap.X"), s.Int("PlanMap.Y"), s.Int("PlanMap.Rotation"));
        PlanSizeUpdating = false;
    }
    TabSheet4Colouring->GroupBoxPlanMap->ColorBoxPlanMapBG->SelectColour(
        static_cast<TColor>(s.Int("PlanMap.BGColour")));
    ShowFilename1->setChecked(Globals.ShowFileName);
    if (ShowLineDirectionArrows1) {
        ShowLineDirectionArrows1->setChecked(Globals.ShowLineDir);
        ShowLineEndCoordinates1->setChecked(Globals.ShowCoords);
    }
}

void TMainForm::PlanMapToSettings()
{
    MainSettings &s = *Settings;
    if (AEMPlanMapForm) {
        s.SetInt("PlanMap.X", AEMPlanMapForm->CSpinEditX->value());
        s.SetInt("PlanMap.Y", AEMPlanMapForm->CSpinEditY->value());
        s.SetInt("PlanMap.Rotation", AEMPlanMapForm->CSpinEditAngle->value());
    }
    s.SetInt("PlanMap.BGColour",
             static_cast<int>(TabSheet4Colouring->GroupBoxPlanMap->ColorBoxPlanMapBG->Colour()));
}
