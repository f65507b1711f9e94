// The grid panels: tiling the selected grids, making their pictures with the window's display options,
// zoom, pan and the zoom box over all of them together, the read-out and the cursor markers.

#include "gridtool/mosvaneform.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "gridtool/gridcharts.h"
#include "gridtool/griddetailspage.h"
#include "gridtool/gridpanel.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_mosvaneform.h"

#include <QScreen>
#include <QWheelEvent>

#include <cmath>
#include <optional>

// The search goes by path, not by row number, so a panel stays with its grid when the rows change.
// Null means an empty path or a grid with no panel yet; RedrawGrids takes it as the sign to make
// one.
GridPanel *TMosvaneForm::PanelOfItem(int i) const
{
    const std::string path = ItemPath(i);
    if (path.empty())
        return nullptr;
    for (const auto &[p, panel] : panels_)
        if (p == path)
            return panel;
    return nullptr;
}

// Panels come in the order of the selected rows. Callers here use Grid() of each result without a
// null check, so the picture test must stay. isVisible() is also false while a parent widget is
// hidden.
std::vector<GridPanel *> TMosvaneForm::DisplayedPanels() const
{
    std::vector<GridPanel *> shown;
    for (int row : SelectedRows())
        if (GridPanel *panel = PanelOfItem(row); panel && panel->isVisible() && panel->HasImage())
            shown.push_back(panel);
    return shown;
}

void TMosvaneForm::ConnectPanelMouse(GridPanel *panel)
{
    panel->OnMouse = [this](GridPanel *p, GridPanel::MouseStep step, Qt::MouseButton button,
                            Qt::KeyboardModifiers, int x, int y) {
        if (step == GridPanel::MouseStep::Press)
            ImageMouseDown(p, button, x, y);
        else if (step == GridPanel::MouseStep::Move)
            ImageMouseMove(p, x, y);
        else
            ImageMouseUp(p, button, x, y);
    };
}

// Unlike DisplayedPanels this does not ask for visibility, but it passes over fixed panels. The
// panel keeps the grid and gives it up when a reading fails, so do not hold the pointer across a
// redraw.
GridDataDB *TMosvaneForm::FirstSelectedGrid() const
{
    for (int row : SelectedRows())
        if (GridPanel *panel = PanelOfItem(row); panel && panel->HasImage() && !panel->Fixed)
            return panel->Grid();
    return nullptr;
}

GridDisplayOptions TMosvaneForm::DisplayOptions() const
{
    GridDisplayOptions o;
    o.Equalised = ui_->CheckBoxHistogram->isChecked();
    o.GreyScale = ui_->CheckBoxGreyScale->isChecked();
    o.InvertColours = ui_->CheckBoxInverseColour->isChecked();
    o.DbfMode = ui_->SelvanDBFFile1->isChecked();
    o.SunShade = ui_->CheckBoxSunAngle->isChecked();
    o.UseSetLimits = ui_->CheckBoxUseSetLimits->isChecked();
    if (o.UseSetLimits) {
        o.DisplayMin = static_cast<float>(chart1_->AxisMin());
        o.DisplayMax = static_cast<float>(chart1_->AxisMax());
    }
    const int lut = ComboBoxLUT()->currentIndex();
    // currentIndex() is -1 with nothing chosen; that, or an index past the table list, gives an
    // empty name instead of a read out of bounds.
    o.ColourTableName = lut >= 0 && lut < static_cast<int>(colourTables_.size()) ? colourTables_[lut] : "";
    o.HistogramFile = FromUi(EditHistogramName()->text());
    o.ForceEqualise = ForceHistogram;
    return o;
}

void TMosvaneForm::HandDisplayOptions(GridDataDB &grid)
{
    ApplyDisplayOptions(grid, DisplayOptions());
    grid.ProgressBar = progress_.get();
    // One picture per grid at most the size of the screen: nine large grids would otherwise hold a
    // second copy of their cells as pictures.
    const QScreen *shown = screen();
    const QSize limit = shown ? shown->size() : QSize(1920, 1080);
    grid.DisplayLimit = QSize(std::max(limit.width(), 256), std::max(limit.height(), 256));
}

void TMosvaneForm::PlotCharts(GridDataDB &grid)
{
    chart1_->SetTitle(grid.FileParts.baseName);
    chart1_->PlotGrid(grid);
    chart2_->PlotGrid(grid);
}

// Reads and draws the grid of one panel, reusing its grid object if there is one. On failure the
// reason joins RefusedGrids, the panel loses its grid, and false tells RedrawGrids to leave it out
// of the tiling.
bool TMosvaneForm::CreateGridImage(GridPanel *panel)
{
    HourGlass busy;
    const std::string &path = panel->Path;
    if (!panel->Grid())
        panel->SetGrid(std::make_unique<GridDataDB>());
    GridDataDB &grid = *panel->Grid();
    grid.ReportErrors = false;
    grid.SetFileName(path);
    // The name and the options must be in place before OpenAndRender, which reads and draws in a
    // single step.
    HandDisplayOptions(grid);
    const QImage image = grid.OpenAndRender();
    if (grid.Loaded == 0 || image.isNull()) {
        // The reason is copied and the file name read before SetGrid(nullptr), because grid refers
        // to the object which that call takes away.
        const std::string why = grid.LastError.empty() ? "no picture could be made" : grid.LastError;
        RefusedGrids.push_back(grid.FileParts.fileName + ": " + why);
        panel->SetGrid(nullptr);
        return false;
    }
    if (!grid.ReadNote.empty())
        GridNotes.push_back(grid.ReadNote);
    // With set limits on, the display range is the one picked on the chart, so the remembered
    // range is left alone. A histogram whose Min is not below Max, such as 0 and 0, has no usable
    // range, and the grid's display range is taken instead.
    if (!grid.UseSetLimits) {
        const bool histogramRange = grid.Histogram.Min < grid.Histogram.Max;
        LastHistogramMin = histogramRange ? grid.Histogram.Min : grid.DisplayMin;
        LastHistogramMax = histogramRange ? grid.Histogram.Max : grid.DisplayMax;
    }
    panel->update();
    return true;
}

// Tiles the selected grids in Panel1 and makes pictures just where they are needed. All panels are
// hidden first and the placed ones shown again, which is what DisplayedPanels later goes by.
// Panels no longer selected stay in panels_, so selecting them again need not read the file.
void TMosvaneForm::RedrawGrids(bool reload)
{
    if (Closing || ui_->DisableDisplay->isChecked())
        return;
    const std::vector<int> rows = SelectedRows();
    const int n = static_cast<int>(rows.size());
    const PanelLayout layout =
        LayoutForGrids(n, ui_->CheckBoxOneColumn->isChecked(), ui_->CheckBoxOneRow->isChecked());
    // With nothing selected the layout can have no rows or columns, so both divisions are guarded.
    const int cellWidth = layout.columns > 0 ? Panel1()->width() / layout.columns : 0;
    const int cellHeight = layout.rows > 0 ? Panel1()->height() / layout.rows : 0;
    for (auto &[path, panel] : panels_)
        panel->hide();
    RefusedGrids.clear();
    GridNotes.clear();
    const std::string version = GetFileVersionString("", 2);
    int placed = 0;
    bool chartsPlotted = false;
    for (int row : rows) {
        const std::string path = ItemPath(row);
        GridPanel *panel = PanelOfItem(row);
        bool fresh = false;
        if (!panel) {
            panel = new GridPanel(Panel1());
            panel->Path = path;
            ConnectPanelMouse(panel);
            panels_.emplace_back(path, panel);
            fresh = true;
        }
        // A single grid puts its file name in the caption; a second one shortens it to the folder.
        // placed counts successes, so after a refused first grid the next one still writes its own
        // name.
        if (placed == 0)
            SetCaption("Mosvane " + version + " - " + Folder + "/" +
                       FromUi(FileListBox1()->item(row)->text()));
        else if (placed == 1)
            SetCaption("Mosvane " + version + " - " + Folder);
        // A new grid is read and drawn once; a known one again only when the options changed.
        const bool rebuild = !panel->Fixed && (fresh || !panel->HasImage() || RebuildImages || reload);
        // A refused grid does not raise placed, so the next grid takes its cell and the gap falls
        // at the end.
        if (rebuild && !CreateGridImage(panel))
            continue;
        if (!panel->Fixed && (rebuild || Digitiser.Digitising() || ProfileShowing()))
            DrawGridOverlays(*panel);
        GridDataDB &grid = *panel->Grid();
        // Cells fill row by row: with 3 columns, placed = 4 gives column 1, row 1, counted from 0.
        // The loop runs only with a selection, so layout.columns is at least 1 here.
        panel->setGeometry((placed % layout.columns) * cellWidth, (placed / layout.columns) * cellHeight,
                           cellWidth, cellHeight);
        if (!chartsPlotted && !panel->Fixed) {
            PlotCharts(grid);
            chartsPlotted = true;
        }
        // Zoom and pan are dropped at each redraw, because the cell size may have changed.
        grid.ImageLeft = grid.ImageTop = 0;
        grid.FitImageToBox(cellWidth, cellHeight);
        panel->show();
        panel->update();
        ++placed;
    }
    RebuildImages = false;
    // Qt stacks new widgets above their older siblings, so the charts are brought to the front
    // again after the panels.
    chart1_->raise();
    chart2_->raise();
    ShowRefusals();
}

// Two refusals and a note give "Not shown: a: why; b: why; Not used: note"; with no refusals the
// text starts at "Not used: ". ImageMouseMove writes the file name to field 11 too, so the text
// there lasts until the mouse moves over a grid.
void TMosvaneForm::ShowRefusals()
{
    if (RefusedGrids.empty() && GridNotes.empty())
        return;
    std::string text;
    for (size_t i = 0; i < RefusedGrids.size(); ++i)
        text += (i > 0 ? "; " : "Not shown: ") + RefusedGrids[i];
    for (size_t i = 0; i < GridNotes.size(); ++i)
        text += (i > 0 ? " " : text.empty() ? "Not used: " : "; Not used: ") + GridNotes[i];
    SetStatus(11, text);
    UserInteraction().Status(text);
}

void TMosvaneForm::RecolourGrids()
{
    listTag_ = true;
    int widest = 0;
    for (int i = 0; i < FileListBox1()->count(); ++i)
        widest = std::max(widest,
                          FileListBox1()->fontMetrics().horizontalAdvance(FileListBox1()->item(i)->text()));
    const QList<int> sizes = ui_->Splitter1->sizes();
    if (sizes.size() == 2 && widest > 0) {
        // The total width is kept: sizes 800 and 200 with a longest name of 285 pixels become 700
        // and 300, if the minimum width is not above 300.
        const int right = std::max(widest + 15, ui_->PanelRight->minimumWidth());
        ui_->Splitter1->setSizes({sizes[0] + sizes[1] - right, right});
    }
    listTag_ = false;
    // Without the flag RedrawGrids would reuse the pictures in their old colours.
    RebuildImages = true;
    RedrawGrids(false);
}

void TMosvaneForm::CheckBoxHistogramClick()
{
    RecolourGrids();
}

void TMosvaneForm::ComboBoxLUTChange()
{
    RecolourGrids();
}

// Ticking one box clears the other; tag 0 is the column box and tag 1 the row box. If both stayed
// on, LayoutForGrids would let the single row win.
void TMosvaneForm::CheckBoxOneColumnClick(int tag)
{
    // The pictures are reused: only the tiling changes.
    RebuildImages = false;
    QCheckBox *oneColumn = ui_->CheckBoxOneColumn;
    QCheckBox *oneRow = ui_->CheckBoxOneRow;
    if (tag == 0 && oneColumn->isChecked())
        oneRow->setChecked(false);
    if (tag == 1 && oneRow->isChecked())
        oneColumn->setChecked(false);
    RedrawGrids(false);
}

void TMosvaneForm::ZoomBy(float factor, bool setPosition, int left, int top)
{
    if (factor == 0)
        return;
    for (GridPanel *panel : DisplayedPanels()) {
        GridDataDB &grid = *panel->Grid();
        grid.ImageWidth = ZoomedLength(grid.ImageWidth, factor);
        grid.ImageHeight = ZoomedLength(grid.ImageHeight, factor);
        if (setPosition) {
            grid.ImageLeft = left;
            grid.ImageTop = top;
        }
        panel->update();
    }
}

void TMosvaneForm::ZoomIn1Click()
{
    ZoomBy(0.8f, false, 0, 0);
}

void TMosvaneForm::ZoomOut1Click()
{
    ZoomBy(1.25f, false, 0, 0);
}

void TMosvaneForm::ZoomExtents1Click()
{
    if (Closing)
        return;
    for (GridPanel *panel : DisplayedPanels()) {
        GridDataDB &grid = *panel->Grid();
        grid.ImageLeft = grid.ImageTop = 0;
        grid.FitImageToBox(panel->width(), panel->height());
        panel->update();
    }
}

void TMosvaneForm::wheelEvent(QWheelEvent *event)
{
    FormMouseWheel(event->angleDelta().y(), event->modifiers());
    event->accept();
}

// With Ctrl the wheel changes the font size in the details window if that is visible, otherwise
// the zoom of the grids. Without Ctrl it runs the prior and next menu commands.
void TMosvaneForm::FormMouseWheel(int delta, Qt::KeyboardModifiers modifiers)
{
    // A purely sideways scroll gives 0 here and would otherwise count as a turn down.
    if (delta == 0)
        return;
    if (modifiers & Qt::ControlModifier) {
        if (Details() && Details()->isVisible())
            Details()->StepFontSize(delta > 0 ? 1 : -1);
        else if (delta > 0)
            ZoomIn1Click();
        else
            ZoomOut1Click();
    } else if (delta > 0) {
        MenuPriorClick();
    } else {
        MenuNextClick();
    }
}

void TMosvaneForm::ImageMouseDown(GridPanel *panel, Qt::MouseButton button, int x, int y)
{
    if (OverlayMouse(panel, button, x, y, false))
        return;
    if (button == Qt::LeftButton) {
        zooming_ = true;
        startX_ = x;
        startY_ = y;
    } else if (button == Qt::RightButton) {
        panning_ = true;
        startX_ = x;
        startY_ = y;
    } else if (button == Qt::MiddleButton) {
        std::string report;
        for (GridPanel *shown : DisplayedPanels()) {
            GridDataDB &grid = *shown->Grid();
            grid.PlaceSecondMarker(x, y);
            shown->SetMarkerVisible(false, true);
            const std::optional<double> east = grid.PixelEast(x), north = grid.PixelNorth(y);
            if (!east || !north)
                continue;
            if (!report.empty())
                report += '\n';
            report += ValueReportLine(grid.FileParts.fileName, *east, *north, grid.GetCellAtPixel(x, y),
                                      grid.NoDataValue);
        }
        ShowMessage(report, "Mosvane");
    }
}

void TMosvaneForm::ImageMouseMove(GridPanel *panel, int x, int y)
{
    if (GridDataDB *grid = panel->Grid()) {
        SetStatus(2, ValueReadout(grid->GetCellAtPixel(x, y), grid->NoDataValue));
        for (int k : {4, 5, 6, 7, 10})
            SetStatus(k, "");
        // Beside the image too the world position under the mouse, never the null value of a cell.
        SetStatus(0, CoordinateReadout("East: ", grid->PixelEast(x)));
        SetStatus(1, CoordinateReadout("North: ", grid->PixelNorth(y)));
        SetStatus(11, grid->FileParts.fileName);
    }
    // The marker goes to the same pixel in each shown panel, which need not be the same world
    // position. The second argument is false just for the panel under the mouse.
    for (GridPanel *shown : DisplayedPanels()) {
        shown->Grid()->PlaceMarker(x, y);
        shown->SetMarkerVisible(true, shown != panel);
        shown->update();
    }
    if (panning_) {
        const int dx = x - startX_, dy = y - startY_;
        if (dx == 0 && dy == 0)
            return;
        // Every picture moves by the same step, so the pressed point stays under the mouse.
        for (GridPanel *shown : DisplayedPanels()) {
            shown->Grid()->ImageLeft += dx;
            shown->Grid()->ImageTop += dy;
            shown->update();
        }
    }
}

void TMosvaneForm::ImageMouseUp(GridPanel *panel, Qt::MouseButton button, int x, int y)
{
    if (OverlayMouse(panel, button, x, y, true))
        return;
    if (button == Qt::RightButton) {
        panning_ = false;
        return;
    }
    // zooming_ shows that the left press was not taken by the overlay; a release without it is
    // ignored.
    if (button != Qt::LeftButton || !zooming_)
        return;
    zooming_ = false;
    // The box is measured against the panel where it was drawn, then the same factor and offset go
    // to all shown panels.
    const ZoomBoxResult box = ZoomBoxOnRelease(startX_, startY_, x, y, panel->width(), panel->height());
    if (box.kind == ZoomBoxResult::Zoom)
        ZoomBy(box.factor, true, box.left, box.top);
    else if (box.kind == ZoomBoxResult::Extents)
        ZoomExtents1Click();
}

// Marks a world position on the shown panels that have TenementOverlay set. The point is turned
// into a cell and the cell into a pixel, so the marker follows the cell, while the status fields
// give the coordinates as passed in.
void TMosvaneForm::ShowWorldPosition(double east, double north)
{
    for (GridPanel *panel : DisplayedPanels()) {
        if (!panel->TenementOverlay)
            continue;
        GridDataDB &grid = *panel->Grid();
        const int column = grid.XToColumn(east), row = grid.YToRow(north);
        const int px = grid.ColumnToPixel(column), py = grid.RowToPixel(row);
        grid.PlaceMarker(px, py);
        panel->SetMarkerVisible(true, true);
        SetStatus(0, "East: " + FloatToStr(east));
        SetStatus(1, "North: " + FloatToStr(north));
        WorldPositions.push_back(
            WorldPositionLine(east, north, column, row, px, py, grid.FileParts.fileName));
        if (Details())
            Details()->AddLine(0, WorldPositions.back());
    }
}
