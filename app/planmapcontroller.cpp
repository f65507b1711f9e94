/*
 * Gathers surface nodes for the survey lines into a PlanMap, paints them into the plan window's
 * picture, and turns pointer positions on that picture back into world positions and lines.
 * Window() connects the form's signals, and most of them end in DrawPlanMap, which calls
 * BuildPlanData whenever Plan->PointsCollected is down. That flag is the hinge of the class:
 * lowering it makes the next drawing collect again, and while it is down pointer moves and
 * single-line redraws do nothing. Drawing runs from back to front: background, tables, nodes,
 * annotations, points, drill-hole collars. Host state is reached through references, so extents
 * and cursor positions written here are seen by the host at once.
 */
#include "app/planmapcontroller.h"

#include "app/linetoolbar.h"
#include "app/planmapgroup.h"
#include "app/planpicture.h"
#include "app/sectionview.h"
#include "app/settingskeys.h"
#include "app/statusbarpanels.h"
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
#include "model/planraster.h"
#include "platform/interaction.h"
#include "platform/progress.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The annotation groups of every line over the plot, which fills the picture from its top left.
void DrawPlanAnnotations(const AnnotMap &annotations, QPainter &painter, const PlanFrame &frame)
{
    // Index 0 is east and index 1 is north. Adding both ends of each axis gives the plot's range:
    // MinEast 500000 with EastExtent 2000 yields 500000 to 502000.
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
    // The null test comes first, so Frame is not asked to fit a plot into a picture without size.
    const QImage &picture = std::as_const(*form.Image()).Picture();
    return !picture.isNull() && plan.Frame(picture.width(), picture.height(), frame);
}

} // namespace

// The menus and actions in controls are used straight away, so viewMenu and showFilename must not
// be null. The state holds references, and what they refer to must outlive this object. The plan
// window need not exist yet, as Window() looks it up on each call.
PlanMapController::PlanMapController(SectionHost &host, const PlanMapControls &controls,
                                     const PlanMapHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("PlanMapController"));
    Plan = std::make_unique<PlanMap>();
    QMenu *viewMenu = c_.viewMenu;
    PlanMapShow = new QAction(QStringLiteral("Plan Map"), viewMenu);
    PlanMapShow->setObjectName(QStringLiteral("PlanMapShow"));
    viewMenu->insertAction(c_.showFilename, PlanMapShow);
    connect(PlanMapShow, &QAction::triggered, this, &PlanMapController::PlanMapShowClick);

    c_.showFilename->setEnabled(true);
    ShowLineDirectionArrows1 = new QAction(QStringLiteral("Show Line Direction Arrows"), viewMenu);
    ShowLineDirectionArrows1->setObjectName(QStringLiteral("ShowLineDirectionArrows1"));
    ShowLineEndCoordinates1 = new QAction(QStringLiteral("Show Line End Coordinates"), viewMenu);
    ShowLineEndCoordinates1->setObjectName(QStringLiteral("ShowLineEndCoordinates1"));
    // Read after PlanMapShow went in, so the index of showFilename is the current one. The two
    // items go before its successor, one after the other, which keeps their order: "showFilename,
    // B" becomes "showFilename, arrows, coordinates, B". When showFilename is last, next is null
    // and insertAction appends.
    const QList<QAction *> after = viewMenu->actions();
    const int at = static_cast<int>(after.indexOf(c_.showFilename));
    QAction *next = at >= 0 && at + 1 < after.size() ? after[at + 1] : nullptr;
    for (QAction *item : {ShowLineDirectionArrows1, ShowLineEndCoordinates1}) {
        item->setCheckable(true);
        item->setChecked(true);
        viewMenu->insertAction(next, item);
    }
    // The triggered signal answers a user's choice but not setChecked, so FromSettings can set the
    // ticks without redrawing the sections.
    for (QAction *item : {c_.showFilename, ShowLineDirectionArrows1, ShowLineEndCoordinates1})
        connect(item, &QAction::triggered, this, &PlanMapController::ShowFilename1Click);
}

// Defined here, where PlanMap is a complete type, because the unique_ptr needs that to delete it
// and the header itself only forward-declares the class.
PlanMapController::~PlanMapController() = default;

// Returns null while there is no plan window, so callers have to test the result. Comparing with
// attached_ keeps a second call from connecting the same form twice, which would run each handler
// twice per signal.
TAEMPlanMapForm *PlanMapController::Window()
{
    TAEMPlanMapForm *form = AEMPlanMapForm;
    if (!form || form == attached_)
        return form;
    attached_ = form;
    connect(form, &TAEMPlanMapForm::PictureMouseMoved, this, &PlanMapController::ImagePlanMouseMove);
    connect(form, &TAEMPlanMapForm::PicturePressed, this, &PlanMapController::ImagePlanMouseDown);
    connect(form, &TAEMPlanMapForm::PictureReleased, this, &PlanMapController::ImagePlanMouseUp);
    connect(form, &TAEMPlanMapForm::PictureDoubleClicked, this, &PlanMapController::SelectLineAtPlanCursor);
    // A redraw request starts from a fresh picture, whereas the draw request below paints over the
    // picture that is already there.
    connect(form, &TAEMPlanMapForm::RedrawRequested, this, [this](bool rebuild) {
        CreatePlanMapImages();
        DrawPlanMap(rebuild, -1);
    });
    connect(form, &TAEMPlanMapForm::DrawRequested, this, [this] { DrawPlanMap(false, -1); });
    connect(form, &TAEMPlanMapForm::ColourBarRequested, this, &PlanMapController::DrawPlanColourBar);
    connect(form, &TAEMPlanMapForm::ShowRequested, this, &PlanMapController::ShowPlanMap);
    connect(form, &TAEMPlanMapForm::SizeChanged, this, &PlanMapController::PlanSizeChange);
    connect(form, &TAEMPlanMapForm::BothSizeChanged, this, &PlanMapController::PlanBothSizeChange);
    connect(form, &TAEMPlanMapForm::LoadPointsRequested, this, &PlanMapController::ButtonLoadXYZtoMapClick);
    connect(form, &TAEMPlanMapForm::ClearPointsRequested, this,
            &PlanMapController::ButtonClearXYZMapPointsClick);
    connect(form, &TAEMPlanMapForm::SavePointsRequested, this, &PlanMapController::SaveInterpPtsButtonClick);
    connect(form, &TAEMPlanMapForm::LoadBaseFilesRequested, this, &PlanMapController::LoadPlanBaseFiles);
    connect(form, &TAEMPlanMapForm::ZoomRequested, this, &PlanMapController::ZoomPlanImage);
    connect(form, &TAEMPlanMapForm::SaveViewRequested, this, &PlanMapController::SaveViewToMapInfo);
    connect(form, &TAEMPlanMapForm::SaveAnnotationRequested, this, &PlanMapController::SaveAnnotationAsked);
    connect(form, &TAEMPlanMapForm::LabelMenuRequested, this, &PlanMapController::PlanTableLabelMenu);
    connect(form, &TAEMPlanMapForm::LabelFieldToggled, this, &PlanMapController::PlanTableLabelToggled);
    return form;
}

// Goes through Window(), so even this question connects a form that is seen for the first time.
bool PlanMapController::IsShown()
{
    TAEMPlanMapForm *form = Window();
    return form && form->isVisible();
}

void PlanMapController::ShowFilename1Click()
{
    Globals.ShowFileName = c_.showFilename->isChecked();
    Globals.ShowLineDir = ShowLineDirectionArrows1->isChecked();
    Globals.ShowCoords = ShowLineEndCoordinates1->isChecked();
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

// ---- Collecting ----

int PlanMapController::CollectPlanLine(int line, bool reread)
{
    AEMData &data = host_.LineData();
    if (!Plan || line < 0 || line >= data.LineCount())
        return 0;
    AEMDataSet *ds = data.GetDataSet(line);
    TAEMPlanMapForm *form = Window();
    // Conductance is computed on demand: only when the window shows that value and both the line
    // and its section are loaded.
    if (form && form->SelectedValue() == PlanValue::Conductance && ds && ds->Loaded && ds->Section()->Loaded)
        ds->Section()->ComputeConductance(nullptr, ds->Interp.get(), nullptr);
    const std::string &item = data.ItemText(line);
    // The suffix follows the current interpretation layer, so the same line leads to a different
    // file once the layer changes. Data collected before such a change are stale until
    // ForgetCollectedData is called.
    const std::string file = data.FullPath(item) + std::string(InterpFileSuffixes[InterpLayer.Current]);
    const int nodes = Plan->CollectLine(line, item, file, reread);
    // extents is a reference into the host, so this assignment updates the navigation's copy after
    // each line.
    state_.extents = Plan->Extents;
    return nodes;
}

void PlanMapController::RedrawPlanLine(int line)
{
    if (!Plan || !Plan->PointsCollected || !IsShown())
        return;
    AEMData &data = host_.LineData();
    const AEMDataSet *ds = data.GetDataSet(line);
    if (!ds || !ds->Interp || line >= data.LineCount())
        return;
    // The working surface was saved before this drawing: it is what its file now holds, read without
    // waiting for the file's time stamp to change.
    Plan->CollectSurface(line, data.ItemText(line), ds->Interp->Nodes);
    state_.extents = Plan->Extents;
    // Passing rebuild as false matters: true would lower PointsCollected and read every line again
    // for the sake of one.
    DrawPlanMap(false, line);
}

// Returns true at once when the data are already collected, so DrawPlanMap can call it on each
// drawing at no cost. It works without a window too, just without progress or status.
bool PlanMapController::BuildPlanData()
{
    if (!Plan || Plan->PointsCollected)
        return Plan && Plan->PointsCollected;
    Plan->Clear();
    AEMData &data = host_.LineData();
    TAEMPlanMapForm *form = Window();
    Progress *progress = form ? &form->ProgressBar1() : nullptr;
    if (form) {
        form->SetProgressColour(state_.barColourRed);
        form->SetStatus("Loading Data");
    }
    if (progress)
        progress->Start(data.LineCount());
    int withNodes = 0;
    for (int i = 0; i < data.LineCount(); ++i) {
        // The comparison adds 0 or 1, so this counts lines and not nodes: lines with 120, 0 and 45
        // nodes give 2.
        withNodes += CollectPlanLine(i) > 0;
        if (progress)
            progress->Set(i + 1);
    }
    // Widening has to come before the extents are handed to the host below, or the host would miss
    // the area of the base points.
    if (PlanBaseLoaded)
        Plan->WidenBy(data.PlanPoints);
    state_.extents = Plan->Extents;
    if (progress)
        progress->Start(withNodes);
    if (form)
        form->SetStatus("");
    c_.group->ShowReferenceLines(Plan->ReferenceLines());
    // The flag is not raised in this method. The result is whatever Clear and the collected lines
    // left in Plan, so a caller must be ready for false.
    return Plan->PointsCollected;
}

// Lowers the flag and nothing else. The old nodes stay in Plan until BuildPlanData clears them,
// and no drawing is started.
void PlanMapController::ForgetCollectedData()
{
    if (Plan)
        Plan->PointsCollected = false;
}

// ---- Drawing ----

void PlanMapController::CreatePlanMapImages()
{
    if (TAEMPlanMapForm *form = Window())
        form->NewPicture(c_.group->Background());
}

// Works in stages: settle whether to collect, collect if needed, paint the layers from back to
// front, then update the widget. It needs a visible window, so callers that open the window must
// show it first.
void PlanMapController::DrawPlanMap(bool rebuild, int line)
{
    TAEMPlanMapForm *window = Window();
    if (!window || !Plan)
        return;
    TAEMPlanMapForm &form = *window;
    AEMData &data = host_.LineData();
    // Taken before the flag is lowered below and before BuildPlanData can raise it. Evaluated
    // later, it would miss that the data, and with them the colour range, are new.
    const bool drawBar = rebuild || !Plan->PointsCollected;
    if (!form.isVisible())
        return;
    if (rebuild)
        Plan->PointsCollected = false;
    // The pause is tested after the flag was lowered, so a rebuild asked for during a pause is
    // carried out by the next drawing that is not paused.
    if (form.Paused())
        return;
    HourGlass wait;
    BuildPlanData();
    if (form.Image()->Picture().isNull())
        CreatePlanMapImages();
    // A reference to the form's own picture, so everything below paints in place. It is taken
    // after an absent picture has been created.
    QImage &picture = form.Image()->Picture();
    PlanStyle style = form.Style();
    // The form's style is completed with values kept elsewhere: the background from the group and
    // the conductance limits from the first colour bar.
    style.Background = c_.group->Background();
    style.ConductanceMin = Globals.ColourBars[0].Min;
    style.ConductanceMax = Globals.ColourBars[0].Max;
    PlanFrame frame;
    const bool placed = Plan->Frame(picture.width(), picture.height(), frame);
    // A single-line drawing skips this block, because repainting the background would wipe out the
    // nodes of the other lines.
    if (line == -1) {
        Plan->DrawBackground(picture, style, PlanBaseLoaded ? &data.PlanPoints : nullptr);
        // The chosen MapInfo tables under the nodes, to the plan's scale.
        if (placed) {
            for (const std::string &file : form.SelectedTabFiles()) {
                TabGrid layer(file, true, false, false, false, false, false);
                // Has to run before DrawTab, which should find the user's label ticks already in
                // the layer.
                ChosenLabels(file, layer);
                layer.ClearCanvas = false;
                layer.CoordSysCaption = false;
                // Reset followed by two Adds leaves exactly the frame's range, whatever extents
                // the layer had before.
                layer.WorldExtents[0].Reset();
                layer.WorldExtents[0].Add(static_cast<float>(frame.MinEast));
                layer.WorldExtents[0].Add(static_cast<float>(frame.MinEast + frame.EastExtent));
                layer.WorldExtents[1].Reset();
                layer.WorldExtents[1].Add(static_cast<float>(frame.MinNorth));
                layer.WorldExtents[1].Add(static_cast<float>(frame.MinNorth + frame.NorthExtent));
                QPainter painter(&picture);
                // The plot can be smaller than the picture, and the clip keeps a table from
                // painting outside it. The painter lives for one table, so the picture is free
                // again before the nodes are drawn.
                painter.setClipRect(QRect(0, 0, TruncSaturated(frame.Width), TruncSaturated(frame.Height)));
                layer.DrawTab(painter);
            }
        }
    }
    // Without nodes the background and tables are still shown, but the colour bar and the overlays
    // are left out.
    if (!Plan->PointsCollected) {
        form.Image()->update();
        return;
    }
    form.SetProgressColour(state_.barColourGreen);
    form.SetStatus("Drawing Map");
    form.ProgressBar1().Start(static_cast<int>(Plan->Points.size()));
    // repaint paints immediately, while update waits for the event loop, so only repaint can show
    // the map growing during this call. Unless a full drawing asked for that, DrawNodes gets an
    // empty function.
    const std::function<void()> refresh = [&form] { form.Image()->repaint(); };
    Plan->DrawNodes(picture, style, line, &form.ProgressBar1(),
                    PlanRefreshEachLine && line == -1 ? refresh : std::function<void()>());
    if (drawBar)
        DrawPlanColourBar();

    // The overlays, to the plot's size and its extents in whole metres.
    if (placed) {
        // Both ends are truncated before the size is taken, so size and extents agree. MinEast
        // 500000.7 with EastExtent 1000.6 gives 500000 to 501001, and at a scale of 0.5 the width
        // is 500.5, cut to 500.
        const int32_t xMin = TruncSaturated<int32_t>(frame.MinEast);
        const int32_t xMax = TruncSaturated<int32_t>(frame.MinEast + frame.EastExtent);
        const int32_t yMin = TruncSaturated<int32_t>(frame.MinNorth);
        const int32_t yMax = TruncSaturated<int32_t>(frame.MinNorth + frame.NorthExtent);
        // The subtraction is done in double because saturated ends could lie further apart than an
        // int32_t can hold.
        const int32_t width = TruncSaturated<int32_t>((static_cast<double>(xMax) - xMin) * frame.Scale);
        const int32_t height = TruncSaturated<int32_t>((static_cast<double>(yMax) - yMin) * frame.Scale);
        if (form.AnnotationsShown() && state_.annotations) {
            // This painter ends with its block, before Canvas takes hold of the same picture.
            QPainter painter(&picture);
            DrawPlanAnnotations(*state_.annotations, painter, frame);
        }
        Canvas canvas(picture);
        DrawPoints(data.PointsToMap, &canvas, xMin, xMax, yMin, yMax, width, height);
        DrillHoles::DrawCollars(data.Holes, &canvas, xMin, xMax, yMin, yMax, width, height);
    }
    form.SetStatus("");
    form.ProgressBar1().Finish();
    form.Image()->update();
}

// Captions are compared in order, and a different number of fields also counts as a change. With
// Name and Depth stored, a table offering Name and Depth takes the stored ticks, while one
// offering Name, Depth and Grade replaces them. A table seen for the first time has an empty
// entry, which is filled from its own fields.
void PlanMapController::ChosenLabels(const std::string &file, TabGrid &layer)
{
    std::vector<LabelItem> &chosen = tableLabels_[file];
    const bool same =
        std::equal(chosen.begin(), chosen.end(), layer.LabelMenu.begin(), layer.LabelMenu.end(),
                   [](const LabelItem &a, const LabelItem &b) { return a.Caption == b.Caption; });
    if (same)
        layer.LabelMenu = chosen;
    else
        chosen = layer.LabelMenu;
}

void PlanMapController::PlanTableLabelMenu(const std::string &file, QPoint globalPos)
{
    TAEMPlanMapForm *form = Window();
    if (!form)
        return;
    // The table is opened only when its fields are not yet known, since drawing it or an earlier
    // menu has already stored them. The HourGlass ends with this block, before the menu appears.
    if (!tableLabels_.count(file)) {
        HourGlass wait;
        TabGrid layer(file, false, false, false, false, false, false);
        ChosenLabels(file, layer);
    }
    form->ShowLabelMenu(file, tableLabels_[file], globalPos);
}

void PlanMapController::PlanTableLabelToggled(const std::string &file, int item, bool checked)
{
    // Uses find rather than the index operator, so a table that was never listed does not gain an
    // empty entry.
    const auto it = tableLabels_.find(file);
    if (it == tableLabels_.end() || item < 0 || static_cast<size_t>(item) >= it->second.size())
        return;
    it->second[static_cast<size_t>(item)].Checked = checked;
    // The labels lie under the nodes: the whole map is drawn again.
    DrawPlanMap(false, -1);
}

void PlanMapController::DrawPlanColourBar()
{
    TAEMPlanMapForm *window = Window();
    if (!window || !Plan)
        return;
    TAEMPlanMapForm &form = *window;
    PlanStyle style = form.Style();
    // The same limits as in DrawPlanMap, so that the colours on the bar mean what they mean on the
    // nodes.
    style.ConductanceMin = Globals.ColourBars[0].Min;
    style.ConductanceMax = Globals.ColourBars[0].Max;
    QImage bar(512, 29, QImage::Format_RGB32);
    Plan->DrawColourBar(bar, style, FromQColor(form.palette().color(QPalette::Button)));
    form.ShowColourBar(bar);
    // The track's range comes from the same style as the bar just drawn, which keeps the two in
    // step.
    const PlanBarRange range = Plan->BarRange(style);
    form.SetTrackRange(range.Min, range.Max);
}

// Does nothing while the program is closing or not yet ready. Otherwise it starts a new picture
// and fills it if the window is visible.
void PlanMapController::ShowPlanMap()
{
    if (state_.closing || !state_.ready || !Window())
        return;
    HourGlass wait;
    CreatePlanMapImages();
    // For a visible window the flag is lowered again before drawing, so the map appears in one go.
    // For a hidden one it stays raised until a later command lowers it.
    PlanRefreshEachLine = true;
    if (IsShown()) {
        PlanRefreshEachLine = false;
        DrawPlanMap(false, -1);
    }
}

void PlanMapController::PlanMapShowClick()
{
    TAEMPlanMapForm *form = Window();
    if (!form || form->isVisible())
        return;
    // The order counts: the drawing reads the chosen tables from this list, and DrawPlanMap
    // returns early for a window that is not yet shown.
    form->ListTabFiles(state_.currentFolder);
    form->show();
    ShowPlanMap();
}

// ---- Pointer ----

void PlanMapController::MarkPlanCursor(float East, float North)
{
    PlanFrame frame;
    TAEMPlanMapForm *form = Window();
    if (!form || !Plan || !form->isVisible() || !PlanFrameOf(*Plan, *form, frame))
        return;
    // Goes from world position to picture pixel, then to the widget's zoomed coordinates, then
    // adds the widget's offset to reach the form's coordinates.
    form->PlaceCursorMark(form->Image()->FromPicture(frame.Column(East), frame.Row(North)) +
                          form->Image()->pos());
}

void PlanMapController::ZoomPlanImage(int direction)
{
    TAEMPlanMapForm *form = Window();
    if (!form)
        return;
    PlanPicture *picture = form->Image();
    // Zooming changes the widget's geometry alone; the picture keeps its pixels and nothing is
    // drawn again.
    picture->setGeometry(PlanMap::Zoomed(picture->geometry(), direction));
}

void PlanMapController::ImagePlanMouseMove(int X, int Y)
{
    TAEMPlanMapForm *window = Window();
    if (!window || !Plan || !Plan->PointsCollected)
        return;
    TAEMPlanMapForm &form = *window;
    // The mark shows a position set from elsewhere and gives way once the pointer itself is on the
    // map.
    form.CursorMark()->hide();
    PlanFrame frame;
    if (!PlanFrameOf(*Plan, form, frame))
        return;
    // Event positions are in widget coordinates; ToPicture takes them to picture pixels, which is
    // what the frame works in.
    const QPointF at = form.Image()->ToPicture(X, Y);
    const int32_t east = frame.EastAt(at.x()), north = frame.NorthAt(at.y());
    const char *texts[] = {"Line: ", "Interp: ", "Station: ", "RL: ", "Depth: "};
    StatusBarPanels &panels = *c_.statusPanels;
    // Resets the first five panels to bare captions, so that no values from a section stay on show
    // while the pointer is on the map.
    for (int k = 0; k < 5; ++k)
        panels.SetText(k, texts[k]);
    panels.SetText(5, "East: " + std::to_string(east));
    panels.SetText(6, "North: " + std::to_string(north));
    panels.SetText(7, "Res: ");
    panels.SetText(8, "log Res: ");
    // Sends the unrounded position. Rows count downwards, hence the subtraction from Height: with
    // MinNorth 7000000, Height 400 and Scale 0.1, row 100 lies at 7000000 + 300 / 0.1 = 7003000.
    Q_EMIT PositionUnderMouse(frame.MinEast + at.x() / frame.Scale,
                              frame.MinNorth + (frame.Height - at.y()) / frame.Scale);
    // Stored before the selection below, which reads its position from here.
    state_.cursorEast = east;
    state_.cursorNorth = north;
    if (PlanDragging) {
        // X and Y are relative to the picture, which moves along, so the press point stays the
        // reference. Pressed at 100, 80 and now at 110, 75, the picture moves by 10, -5 and the
        // pointer is over 100, 80 again.
        form.Image()->move(form.Image()->pos() + QPoint(X - PlanDragX, Y - PlanDragY));
    } else if (PlanLeftDown) {
        SelectLineAtPlanCursor();
    }
}

// A press only records state. The line is picked by a later move with the left button held, or by
// a double click.
void PlanMapController::ImagePlanMouseDown(Qt::MouseButton button, int X, int Y)
{
    if (button == Qt::RightButton) {
        PlanDragging = true;
        PlanDragX = X;
        PlanDragY = Y;
    } else if (button == Qt::LeftButton) {
        PlanLeftDown = true;
        Q_EMIT MapPressed();
    }
}

void PlanMapController::ImagePlanMouseUp(Qt::MouseButton button, int X, int Y)
{
    PlanLeftDown = false;
    TAEMPlanMapForm *form = Window();
    if (button == Qt::RightButton && PlanDragging && form) {
        PlanPicture *picture = form->Image();
        // Covers the distance since the last move event, measured from the same press point.
        picture->move(picture->pos() + QPoint(X - PlanDragX, Y - PlanDragY));
        PlanDragging = false;
    }
}

// Opens the line under the stored cursor position and centres the section on the station that was
// hit. A position without a named hit, or a name the tool bar does not list, changes nothing.
void PlanMapController::SelectLineAtPlanCursor()
{
    if (!Plan)
        return;
    const PlanHitBox *box = Plan->HitAt(state_.cursorEast, state_.cursorNorth);
    if (!box || box->FileName.empty())
        return;
    const int index = c_.toolBar->Find(box->FileName);
    if (index < 0)
        return;
    // Copied out early because box points at data held by Plan, and choosing a line below runs the
    // host's code.
    const int32_t station = box->Station;
    c_.pages->setCurrentWidget(c_.linePage);
    AEMData &data = host_.LineData();
    const SectionView &view = host_.DisplayView();
    if (!data.IsValid(view.CentralLine()))
        return;
    // The RL window is kept across the change of line and put back afterwards, in whole metres:
    // -125.7 becomes -125.
    const bool rlWindow = data.RLWindowSet;
    const float minRL = std::trunc(data.ViewMinRL), maxRL = std::trunc(data.ViewMaxRL);
    state_.chooseLine(index);
    // The central line is asked for again, as chooseLine has just changed it.
    if (AEMDataSet *ds = data.GetDataSet(view.CentralLine()); ds && ds->Section()) {
        const ModelSection &section = *ds->Section();
        // The stations that one image width covers, measured from the hit. If the image starting
        // at station 5000 would reach 7000, the span is 2000 and the view becomes 4000 to 6000.
        const int32_t span =
            section.XToStation(section.StationToX(station) + ds->SectionImage.width()) - station;
        data.ViewMinStation = static_cast<float>(station - span / 2);
        data.ViewMaxStation = static_cast<float>(station + span / 2);
        data.ViewWindowSet = true;
    }
    data.RLWindowSet = rlWindow;
    data.ViewMinRL = minRL;
    data.ViewMaxRL = maxRL;
    host_.MarkAllSectionsForRedraw();
    host_.RefreshView(true);
}

// ---- Overlays and symbol sizes ----

void PlanMapController::ButtonLoadXYZtoMapClick()
{
    FileDialogOptions dialog;
    dialog.caption = "Open XYZ File…";
    dialog.folder = state_.dialogFolder.empty() ? state_.currentFolder : state_.dialogFolder;
    dialog.filter = "XYZ File (*.xyz);;All files (*)";
    const auto file = UserInteraction().OpenFile(dialog);
    if (!file)
        return;
    LoadPointsFile(host_.LineData().PointsToMap, *file);
    // Lowered so the map is not repainted after each line. The full drawing then puts the points
    // on top of the nodes.
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

void PlanMapController::ButtonClearXYZMapPointsClick()
{
    host_.LineData().PointsToMap.clear();
    PlanRefreshEachLine = false;
    // The points are painted into the picture itself, so only a full drawing takes them off the
    // map.
    DrawPlanMap(false, -1);
}

void PlanMapController::SaveInterpPtsButtonClick()
{
    const auto file = UserInteraction().SaveFile(
        {.caption = "Save Interpretation Points",
         .folder = state_.dialogFolder.empty() ? state_.currentFolder : state_.dialogFolder,
         .fileName = {},
         .filter = "Comma Separated Values (*.csv);;All Files (*)",
         .defaultExtension = "csv",
         .confirmOverwrite = true});
    if (!file || !Plan || !Plan->PointsCollected)
        return;
    std::string reason;
    // The layer index counts from 0 here, while the CSV is given a number from 1: layer 0 is
    // passed as 1.
    if (!SaveWholeFile(*file, {Plan->PointsCSV(InterpLayer.Current + 1)}, reason)) {
        ShowError("Error saving file: " + *file + "\n" + reason);
        return;
    }
    // The callback may be unset, and calling an empty std::function throws.
    if (state_.offerOpen)
        state_.offerOpen(*file, true);
}

void PlanMapController::SaveViewToMapInfo()
{
    TAEMPlanMapForm *form = Window();
    if (!form || !Plan)
        return;
    const auto file = UserInteraction().SaveFile(
        {.caption = "Save View to MapInfo",
         .folder = state_.dialogFolder.empty() ? state_.currentFolder : state_.dialogFolder,
         .fileName = "MapImage",
         .filter = "Bitmap Image (*.bmp);;JPEG Image (*.jpg)",
         .defaultExtension = "bmp",
         .confirmOverwrite = true});
    if (!file)
        return;
    // The raster table names the picture in double quotes.
    if (file->find('"') != std::string::npos) {
        ShowError(
            "Unable to save image!\r\n" + *file +
                ": a MapInfo table cannot name a file whose name holds a double quote. Nothing was saved.",
            "File Error");
        return;
    }
    // A missing chooser counts as a cancelled one.
    const std::optional<std::string> coordSys = ChooseProjection ? ChooseProjection() : std::nullopt;
    if (!coordSys)
        return;
    // Remembered even if the save then fails, so the choice is not lost.
    PlanProjection = *coordSys;
    PlanFrame frame;
    // The frame is worked out after both dialogs, so it matches the picture handed over below.
    if (!PlanFrameOf(*Plan, *form, frame)) {
        ShowError("Unable to save image!\r\n" + *file +
                      ": the plan map holds no placed data. Nothing was saved.",
                  "File Error");
        return;
    }
    const PlanRasterResult saved = SavePlanRaster(*file, std::as_const(*form->Image()).Picture(), frame,
                                                  form->ColourBar(), PlanProjection, c_.group->Background());
    if (!saved.ok) {
        ShowError("Unable to save image!\r\n" + saved.file + ": " + saved.reason, "File Error");
        return;
    }
    ShowMessage("Saved");
}

void PlanMapController::LoadPlanBaseFiles()
{
    if (PlanBaseLoaded)
        return;
    HourGlass wait;
    // The project folder: the program never changes its working folder.
    const auto files = ListFiles(state_.currentFolder, "*.lst", true, -1);
    // Finding nothing leaves PlanBaseLoaded down, so the command can be tried again. After a
    // successful load the early return above keeps the points from being read twice.
    if (!files || files->empty())
        return;
    for (const std::string &file : *files)
        host_.LineData().PlanPoints.LoadFile(file);
    PlanBaseLoaded = true;
    PlanRefreshEachLine = false;
    // A rebuild is needed, since the extents are widened by the base points only in BuildPlanData.
    DrawPlanMap(true, -1);
}

void PlanMapController::PlanSizeChange()
{
    if (PlanSizeUpdating)
        return;
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

void PlanMapController::PlanBothSizeChange()
{
    TAEMPlanMapForm *form = Window();
    if (!form)
        return;
    // While the flag is up, PlanSizeChange returns at once, so setting several sizes leads to the
    // single drawing below.
    PlanSizeUpdating = true;
    form->SizesFromBoth();
    PlanSizeUpdating = false;
    PlanRefreshEachLine = false;
    DrawPlanMap(false, -1);
}

// Takes sizes and background from s but the label ticks from Globals, which must therefore be
// loaded beforehand. Nothing is drawn here.
void PlanMapController::FromSettings(const MainSettings &s)
{
    if (TAEMPlanMapForm *form = Window()) {
        PlanSizeUpdating = true;
        form->ShowSizes(s.Int("PlanMap.X"), s.Int("PlanMap.Y"), s.Int("PlanMap.Rotation"));
        PlanSizeUpdating = false;
    }
    c_.group->SetBackground(static_cast<TColor>(s.Int("PlanMap.BGColour")));
    c_.showFilename->setChecked(Globals.ShowFileName);
    if (ShowLineDirectionArrows1) {
        ShowLineDirectionArrows1->setChecked(Globals.ShowLineDir);
        ShowLineEndCoordinates1->setChecked(Globals.ShowCoords);
    }
}

// Without a plan window the size entries in s stay as they were; the background is written either
// way.
void PlanMapController::ToSettings(MainSettings &s)
{
    if (TAEMPlanMapForm *form = Window()) {
        s.SetInt("PlanMap.X", form->SizeX());
        s.SetInt("PlanMap.Y", form->SizeY());
        s.SetInt("PlanMap.Rotation", form->Rotation());
    }
    s.SetInt("PlanMap.BGColour", static_cast<int>(c_.group->Background()));
}
