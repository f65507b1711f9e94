/*
 * Shows one panel of points in a chart that fills the window, as three series: the coloured
 * points, small black dots at the same places, and a single marker. ShowPanel loads a panel and
 * keeps its values, from which both the point labels and the text for a clicked point are made. A
 * mouse press in the chart reaches eventFilter, which looks for a point and hands it to
 * Series1ClickPointer. Showing the window restores its place and closing it saves the place,
 * through the same methods as the two position buttons.
 */
#include "dataviewer/formxyplot.h"

#include "core/myutils_registry.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartutils.h"
#include "core/ui/colouredpoints.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "ui_formxyplot.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include <cstdio>
#include <filesystem>

namespace {

// Saving and restoring the position must use the same key, or a saved place is not found again.
const char *const kSubKey = "Tabrix";

// Two decimals, so 3.14159 gives "3.14". The buffer holds the longest finite float: sign, 39
// digits, point and two decimals make 43 characters.
QString ValueLabel(float v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return QString::fromLatin1(text);
}

} // namespace

TFormXYPlot::TFormXYPlot(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), ui_(std::make_unique<Ui::TFormXYPlot>())
{
    // This has to come first: the chart's holder and layout, and the buttons connected below,
    // exist only after it.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("FormXYPlot"));
    chart_ = new QCustomPlot(ui_->ChartHolder);
    FitTicksToRoom(chart_);
    chart_->setObjectName(QStringLiteral("Chart1"));
    chart_->setBackground(Qt::white);
    chart_->legend->setVisible(false);
    ui_->chartLayout->addWidget(chart_);
    // Hidden axes and zero margins let the plot area cover the whole chart widget, so the axis
    // ranges span it from edge to edge.
    chart_->xAxis->setVisible(false);
    chart_->yAxis->setVisible(false);
    chart_->yAxis2->setVisible(false);
    chart_->axisRect()->setAutoMargins(QCP::msNone);
    chart_->axisRect()->setMargins(QMargins(0, 0, 0, 0));
    series2_ = new ColouredPoints(chart_->xAxis, chart_->yAxis);
    series2_->SetShape(ColouredPoints::Circle);
    series2_->SetPointSize(1, 1);
    series1_ = new ColouredPoints(chart_->xAxis, chart_->yAxis);
    series1_->SetShape(ColouredPoints::Square);
    series3_ = new ColouredPoints(chart_->xAxis, chart_->yAxis);
    series3_->SetShape(ColouredPoints::Circle);
    series3_->SetPointSize(1, 1);
    // Presses are sent to the chart widget and not to this window, so they have to be caught on
    // their way there.
    chart_->installEventFilter(this);

    connect(ui_->ButtonClose, &QPushButton::clicked, this, [this] { close(); });
    connect(ui_->ButtonSavePosition, &QPushButton::clicked, this, [this] { ButtonSavePositionClick(); });
    connect(ui_->ButtonRestorePosition, &QPushButton::clicked, this,
            [this] { ButtonRestorePositionClick(); });
    connect(ui_->CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(ui_->CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(ui_->CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    // The activated signal comes from a choice by the user, not from a change of the list in code.
    connect(ui_->ComboBoxItems, &QComboBox::activated, this,
            [this](int index) { ComboBoxItemsChange(index); });
    // The eight step buttons share one handler; each passes itself, and its "tag" property selects
    // the step.
    for (QPushButton *step : {ui_->Button1, ui_->Button2, ui_->Button3, ui_->Button4, ui_->Button5,
                              ui_->Button6, ui_->Button7, ui_->Button8})
        connect(step, &QPushButton::clicked, this, [this, step] { Button1Click(step); });
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TFormXYPlot::~TFormXYPlot() = default;

QLabel *TFormXYPlot::StaticTextDataValue() const
{
    return ui_->StaticTextDataValue;
}

QComboBox *TFormXYPlot::ComboBoxItems() const
{
    return ui_->ComboBoxItems;
}

QCheckBox *TFormXYPlot::Check(const char *name) const
{
    return findChild<QCheckBox *>(QLatin1String(name));
}

QWidget *TFormXYPlot::Child(const char *name) const
{
    return findChild<QWidget *>(QLatin1String(name));
}

void TFormXYPlot::ShowPanel(const FloatingPanel &panel)
{
    SetChartTitle(chart_, panel.title);
    chart_->xAxis->setLabel(panel.xTitle);
    chart_->yAxis->setLabel(panel.yTitle);
    // The panel's ranges widened by 20 data units on each side.
    chart_->xAxis->setRange(panel.xMin - 20, panel.xMax + 20);
    chart_->yAxis->setRange(panel.yMin - 20, panel.yMax + 20);
    chart_->yAxis->setRangeReversed(panel.invertY);
    // The values are copied, because labels and clicks look them up by point index long after the
    // caller's panel is gone.
    values_ = panel.value;
    series1_->SetShape(panel.shape);
    series1_->SetPointSize(panel.pointSize, panel.pointSize);
    series1_->SetPoints(panel.x, panel.y, panel.colour, panel.palette);
    // The label is looked up when it is asked for, from the values of the latest panel. An index
    // without a value gives an empty label.
    series1_->SetLabelText([this](int i) {
        return i >= 0 && static_cast<size_t>(i) < values_.size() ? ValueLabel(values_[static_cast<size_t>(i)])
                                                                 : QString();
    });
    // The dots repeat the panel's points, all with colour index 0 of a palette that holds just
    // black.
    series2_->SetPoints(panel.x, panel.y, std::vector<uint16_t>(panel.x.size(), 0), {QColor(Qt::black)});
    // The marker takes the new shape and size here; its point is set by MarkPoint alone.
    series3_->SetShape(panel.shape);
    series3_->SetPointSize(panel.markerSize, panel.markerSize);
    chart_->replot();
}

void TFormXYPlot::SetItems(const QStringList &items)
{
    // Clearing and refilling moves the current index; blocked signals keep listeners from taking
    // that for a choice.
    const QSignalBlocker block(ui_->ComboBoxItems);
    ui_->ComboBoxItems->clear();
    ui_->ComboBoxItems->addItems(items);
}

void TFormXYPlot::MarkPoint(double x, double y, int size)
{
    series3_->SetPointSize(size, size);
    series3_->SetPoints({x}, {y}, {0}, {QColor(Qt::black)});
    chart_->replot();
}

void TFormXYPlot::SetPointSizes(int points, int marker)
{
    series1_->SetPointSize(points, points);
    series3_->SetPointSize(marker, marker);
    chart_->replot();
}

// This is the area inside the window frame, the same one that setGeometry sets in ApplyPos. Saving
// and restoring therefore does not shift the window by the height of its title bar.
WindowPos TFormXYPlot::CurrentPos() const
{
    const QRect frame = geometry();
    return WindowPos{frame.top(), frame.left(), frame.width(), frame.height()};
}

void TFormXYPlot::ApplyPos(const WindowPos &pos)
{
    // A stored or stepped size of zero or less is raised to 1, so the window keeps a valid size.
    setGeometry(pos.left, pos.top, std::max(pos.width, 1), std::max(pos.height, 1));
}

void TFormXYPlot::ButtonSavePositionClick()
{
    const WindowPos pos = CurrentPos();
    RegWriteString("XYPlotWindow.Top", std::to_string(pos.top), kSubKey);
    RegWriteString("XYPlotWindow.Left", std::to_string(pos.left), kSubKey);
    RegWriteString("XYPlotWindow.Width", std::to_string(pos.width), kSubKey);
    RegWriteString("XYPlotWindow.Height", std::to_string(pos.height), kSubKey);
    // The registry has the position by now; the file is an extra copy, written when the box is
    // ticked and the owner supplies a file name.
    if (!ui_->CheckBoxUseINI->isChecked() || !PositionFile)
        return;
    const std::string file = PositionFile();
    std::string reason;
    if (!file.empty() && !WriteWindowPos(file, pos, reason))
        ShowError("Unable to save the window position to " + file + ": " + reason, "Save Position");
}

void TFormXYPlot::ButtonRestorePositionClick()
{
    // Starts from the present place, which the stored values are then read over.
    WindowPos pos = CurrentPos();
    ReadPosValue(RegReadString("XYPlotWindow.Top", kSubKey), pos.top);
    ReadPosValue(RegReadString("XYPlotWindow.Left", kSubKey), pos.left);
    ReadPosValue(RegReadString("XYPlotWindow.Width", kSubKey), pos.width);
    ReadPosValue(RegReadString("XYPlotWindow.Height", kSubKey), pos.height);
    // The file is read after the registry, so what it holds takes precedence.
    if (ui_->CheckBoxUseINI->isChecked() && PositionFile) {
        const std::string file = PositionFile();
        // With an error code the test does not throw: a path that cannot be examined counts as no
        // file.
        std::error_code error;
        if (!file.empty() && std::filesystem::is_regular_file(file, error))
            ReadWindowPos(file, pos);
    }
    ApplyPos(pos);
}

void TFormXYPlot::Series1ClickPointer(int index)
{
    // Directly connected slots run before the text is made, so it uses the title and values as
    // they leave them.
    Q_EMIT PointClicked(index);
    QString title;
    // Only the first line of the title is used: "Cu\nLine 10" with the value 3.14159 shows "Cu:
    // 3.14".
    if (QCPTextElement *element = ChartTitle(chart_, false))
        title = element->text().section(QLatin1Char('\n'), 0, 0);
    const QString label = index >= 0 && static_cast<size_t>(index) < values_.size()
                              ? ValueLabel(values_[static_cast<size_t>(index)])
                              : QString();
    ui_->StaticTextDataValue->setText(title + QStringLiteral(":  ") + label);
}

// Serves both boxes: the first shows or hides the points with their marker, the second the dots.
// Hiding the points also turns off clicking, since eventFilter tests their visibility.
void TFormXYPlot::CheckBox1Click()
{
    const bool shown = ui_->CheckBox1->isChecked();
    series1_->setVisible(shown);
    series3_->setVisible(shown);
    series2_->setVisible(ui_->CheckBox2->isChecked());
    chart_->replot();
}

void TFormXYPlot::CheckBox3Click()
{
    const bool positioning = ui_->CheckBox3->isChecked();
    ui_->PanelFineTuneBtns->setVisible(positioning);
    // While positioning, the window is about 39% opaque (100 / 255), so what lies beneath it shows
    // through.
    setWindowOpacity(positioning ? 100.0 / 255.0 : 1.0);
    // setChecked does not emit clicked, so the handler is called by hand. Leaving the mode ticks
    // the box whatever its state was before.
    ui_->CheckBox1->setChecked(!positioning);
    CheckBox1Click();
}

void TFormXYPlot::Button1Click(QObject *sender)
{
    if (!sender)
        return;
    const QVariant tag = sender->property("tag");
    if (!tag.isValid())
        return;
    // Each step starts from the present geometry, so repeated clicks add up.
    WindowPos pos = CurrentPos();
    ApplyPositionStep(pos, tag.toInt());
    ApplyPos(pos);
    chart_->replot();
}

void TFormXYPlot::ComboBoxItemsChange(int index)
{
    Q_EMIT ItemChosen(index);
}

void TFormXYPlot::showEvent(QShowEvent *event)
{
    ButtonRestorePositionClick();
    QWidget::showEvent(event);
}

void TFormXYPlot::closeEvent(QCloseEvent *event)
{
    ButtonSavePositionClick();
    QWidget::closeEvent(event);
}

bool TFormXYPlot::eventFilter(QObject *watched, QEvent *event)
{
    // The press position is in the chart's own coordinates, as PointAt is given it. The event is
    // not consumed, so the chart still handles the press itself.
    if (watched == chart_ && event->type() == QEvent::MouseButtonPress && series1_->visible()) {
        const int index = series1_->PointAt(static_cast<QMouseEvent *>(event)->position());
        if (index >= 0)
            Series1ClickPointer(index);
    }
    return QWidget::eventFilter(watched, event);
}
