// The histogram and colour-bar charts, the display limits picked on the histogram, the histogram
// exports, the folder on the clipboard, the colour-table test file and the sun compass.

#include "gridtool/mosvaneform.h"

#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "core/ui/hourglass.h"
#include "core/ui/objectmover.h"
#include "core/ui/setranges.h"
#include "grids/colourlut.h"
#include "gridtool/gridcharts.h"
#include "gridtool/gridpanel.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/uitext.h"
#include "ui_mosvaneform.h"

#include <QCoreApplication>

#include <cstdio>

void TMosvaneForm::ViewHistogram1Click()
{
    QAction *item = ui_->ViewHistogram1;
    // The first showing turns the limits on, so that a pick on the chart takes effect at once.
    if (!histogramShownOnce_) {
        histogramShownOnce_ = true;
        if (!ui_->CheckBoxUseSetLimits->isChecked()) {
            ui_->CheckBoxUseSetLimits->setChecked(true);
            CheckBoxUseSetLimitsClick();
        }
    }
    const bool shown = item->isChecked();
    chart1_->setVisible(shown);
    chart1_->move(0, 0);
    chart1_->raise();
    item->setText(shown ? QStringLiteral("H&ide Histogram") : QStringLiteral(" V&iew Histogram"));
    if (shown)
        if (GridDataDB *grid = FirstSelectedGrid()) {
            chart1_->SetTitle(grid->FileParts.baseName);
            chart1_->PlotGrid(*grid);
        }
}

void TMosvaneForm::ViewColourBar1Click()
{
    QAction *item = ui_->ViewColourBar1;
    const bool shown = item->isChecked();
    item->setText(shown ? QStringLiteral("Hide Colour &Bar") : QStringLiteral(" View Colour &Bar"));
    chart2_->setVisible(shown);
    PlaceCharts();
    chart2_->raise();
    if (shown)
        if (GridDataDB *grid = FirstSelectedGrid())
            chart2_->PlotGrid(*grid);
}

void TMosvaneForm::Chart1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (modifiers & Qt::ControlModifier) {
        positionMover_->DragStart(chart1_, button, modifiers, x, y);
        return;
    }
    if (button == Qt::LeftButton && chart1_->InTitle(y)) {
        Chart1ClickTitle();
        return;
    }
    pressValue_ = chart1_->ValueAtX(x);
    scrolled_ = false;
    chartPanning_ = button == Qt::RightButton;
    chartPanX_ = x;
}

void TMosvaneForm::Chart1MouseMove(Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (positionMover_->dragging) {
        positionMover_->DragMove(chart1_, modifiers, x, y);
        return;
    }
    // The chart pans sideways only.
    if (chartPanning_ && x != chartPanX_) {
        chart1_->PanBy(x - chartPanX_);
        chartPanX_ = x;
        scrolled_ = true;
    }
}

void TMosvaneForm::Chart1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y)
{
    if (positionMover_->dragging) {
        positionMover_->DragEnd(chart1_, button, modifiers, x, y);
        return;
    }
    if (button == Qt::RightButton && !scrolled_) {
        chartPanning_ = false;
        return;
    }
    chartPanning_ = false;
    const RangePick pick =
        HistogramRangeOnRelease(pressValue_, chart1_->ValueAtX(x), scrolled_, chart1_->AxisMin(),
                                chart1_->AxisMax(), LastHistogramMin, LastHistogramMax);
    chart1_->SetAxisRange(pick.min, pick.max);
    RebuildImages = true;
    RedrawGrids(true);
}

void TMosvaneForm::Chart1ClickTitle()
{
    TMinMaxForm dialog(this);
    dialog.SetRange(static_cast<float>(chart1_->AxisMin()), static_cast<float>(chart1_->AxisMax()));
    if (!RunRangeDialog(dialog))
        return;
    chart1_->SetAxisRange(dialog.GetMin(), dialog.GetMax());
    RebuildImages = true;
    RedrawGrids(false);
}

void TMosvaneForm::Chart1AfterDraw(double min, double max)
{
    SetStatus(8, "Min: " + FloatToStrWidth(min, 6, 3));
    SetStatus(9, "Max: " + FloatToStrWidth(max, 6, 3));
}

void TMosvaneForm::CheckBoxUseSetLimitsClick()
{
    if (ui_->CheckBoxUseSetLimits->isChecked())
        ui_->CheckBoxHistogram->setChecked(false);
    RebuildImages = true;
    RedrawGrids(true);
}

void TMosvaneForm::ButtonLoadHistogramFileClick()
{
    FileDialogOptions options;
    options.caption = "Open Histogram..";
    options.folder = Folder;
    options.filter = "Histogram (*.hst)";
    if (const std::optional<std::string> chosen = UserInteraction().OpenFile(options))
        EditHistogramName()->setText(ToUi(*chosen));
}

void TMosvaneForm::SaveHistogram1Click()
{
    HourGlass busy;
    for (int row : SelectedRows())
        if (GridPanel *panel = PanelOfItem(row); panel && panel->HasImage())
            panel->Grid()->SaveHistogramText("");
}

void TMosvaneForm::SaveHistogramImage1Click()
{
    for (int row : SelectedRows())
        if (GridPanel *panel = PanelOfItem(row); panel && panel->HasImage())
            panel->Grid()->SaveHistogramBitmap("", false);
}

void TMosvaneForm::ButtonCWD_toClipboardClick()
{
    // The folder the list shows: the process's own current folder means nothing to the user here.
    ProgramShell().SetClipboardText(Folder);
}

void TMosvaneForm::WriteColourTableTest()
{
    // Written where the user says, never to a fixed name in a shared folder.
    FileDialogOptions options;
    options.caption = "Save Colour Table Test";
    options.folder = Folder;
    options.fileName = "testing_pseudo.csv";
    options.filter = "Comma Separated Values (*.csv)";
    options.defaultExtension = "csv";
    const std::optional<std::string> chosen = UserInteraction().SaveFile(options);
    if (!chosen)
        return;
    COLOURS table(0, false);
    std::string text = "Red,Green,Blue,TColour,TColour2,Hue,Sat,Lum\r\n";
    for (const TColor c : table.Entries) {
        int hue = 0, saturation = 0, luminance = 0;
        RGBToHLS(c, &hue, &saturation, &luminance);
        const TColor rebuilt = HLSToRGB(hue, luminance, saturation);
        char line[96];
        std::snprintf(line, sizeof line, "%03u,%03u,%03u,%08u,%08u,%3d,%03d,%03d\r\n", c % 256,
                      (c % 65536) / 256, (c % 16777216) / 65536, c, rebuilt, hue, saturation, luminance);
        text += line;
    }
    ReplacingFileDevice file(*chosen);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit())
        ShowError("Unable to write file: " + *chosen + "\r\n" + FromUi(file.errorString()), "File Error");
}

void TMosvaneForm::SunAngleMenu1Click()
{
    const bool shown = ui_->SunAngleMenu1->isChecked();
    const QSize before = size();
    ui_->PanelSun->setMinimumSize(shown ? compass_->size() : QSize(0, 0));
    ui_->PanelSun->setVisible(shown);
    // A changed minimum travels up one widget per pass of the event loop: settle it now, so that the
    // window's size follows the dial at once.
    for (QWidget *w = ui_->PanelSun; w; w = w->parentWidget())
        QCoreApplication::sendPostedEvents(w, QEvent::LayoutRequest);
    // A window the dial made taller takes its former size back without it, unless resized meanwhile.
    if (shown) {
        sunGrewWindow_ = size() != before ? std::optional(std::pair(before, size())) : std::nullopt;
    } else if (sunGrewWindow_) {
        if (size() == sunGrewWindow_->second)
            resize(sunGrewWindow_->first);
        sunGrewWindow_.reset();
    }
    // The compass put away takes the shading with it: the grids are drawn plain again.
    if (!shown && ui_->CheckBoxSunAngle->isChecked()) {
        ui_->CheckBoxSunAngle->setChecked(false);
        if (StatusText(11).rfind("Shaded: ", 0) == 0)
            SetStatus(11, "");
        RebuildImages = true;
        RedrawGrids(false);
    }
}

void TMosvaneForm::SetSunAngleFromPoint(int x, int y)
{
    const SunDirection sun = SunAngleFromPoint(x, y, SunCompass::Circle, SunCompass::Circle);
    compass_->ShowSun(x, y, sun.azimuth, sun.inclination);
    // A sun chosen: the grids are drawn shaded from their sun-angle companions from now on.
    const bool shadedAlready = ui_->CheckBoxSunAngle->isChecked();
    ui_->CheckBoxSunAngle->setChecked(true);
    bool made = false;
    for (int row : SelectedRows())
        if (GridPanel *panel = PanelOfItem(row); panel && panel->HasImage()) {
            GridDataDB &grid = *panel->Grid();
            grid.LoadSunCompanion = 0;
            if (grid.MakeSunAngleGrid(sun.azimuth, sun.inclination)) {
                made = true;
                SetStatus(11, "Shaded: " + grid.SunAngleFileName());
            }
        }
    if (made || !shadedAlready) {
        RebuildImages = true;
        RedrawGrids(false);
    }
}
