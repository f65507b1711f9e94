/*
 * Draws the values of several grids along one profile line as plots stacked in a panel.
 * ExpectedCharts, XField and YField have to be set before the profiles are added; each added
 * profile becomes a plot and the whole stack is laid out again. A resize of the panel, caught by
 * an event filter, repeats the layout, and ClearCharts deletes the plots and empties the list for
 * a new set.
 */
#include "gridtool/mosvane_multiprofileform.h"

#include "core/geomutils.h"
#include "core/ui/chartlib.h"
#include "core/ui/chartticks.h"
#include "core/ui/chartview.h"
#include "platform/uitext.h"
#include "ui_mosvane_multiprofileform.h"

#include <QEvent>

#include <algorithm>

TMultiProfileForm *MultiProfileForm = nullptr;

namespace {

double ProfileField(const ProfilePoint &p, int field)
{
    switch (field) {
    case 0: return p.east;
    case 1: return p.north;
    case 2: return p.distance;
    default: return p.value;
    }
}

} // namespace

TMultiProfileForm::TMultiProfileForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TMultiProfileForm>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ui_->Panel1->installEventFilter(this);
}

TMultiProfileForm::~TMultiProfileForm() = default;

QWidget *TMultiProfileForm::Panel1() const
{
    return ui_->Panel1;
}

void TMultiProfileForm::ClearCharts()
{
    for (QCustomPlot *chart : charts_)
        delete chart;
    charts_.clear();
}

void TMultiProfileForm::AddProfileChart(const VECTOR &profile)
{
    auto *chart = new QCustomPlot(ui_->Panel1);
    FitTicksToRoom(chart);
    chart->setObjectName(QStringLiteral("ProfileChart%1").arg(charts_.size()));
    // The plot's axes start in cell (0, 0); the inserted row pushes them down to row 1 and leaves
    // the top cell free for the title.
    chart->plotLayout()->insertRow(0);
    chart->plotLayout()->addElement(0, 0, new QCPTextElement(chart, ToUi(profile.name)));
    // The title is the grid's whole path: its start gives way so that the file name shows.
    KeepPathTitleWithinWidth(chart);
    chart->legend->setVisible(false);
    QCPGraph *series = chart->addGraph();
    series->setPen(QPen(QColor(0, 0, 0xFF)));
    QVector<double> xs, ys;
    xs.reserve(static_cast<qsizetype>(profile.points.size()));
    ys.reserve(static_cast<qsizetype>(profile.points.size()));
    for (const ProfilePoint &p : profile.points) {
        xs.push_back(ProfileField(p, XField));
        ys.push_back(ProfileField(p, YField));
    }
    // The true promises that the x values already ascend, so the plot does not sort them: the
    // points must come in rising order of XField.
    series->setData(xs, ys, true);
    series->rescaleAxes();
    chart->show();
    charts_.push_back(chart);
    ArrangeCharts();
}

void TMultiProfileForm::ArrangeCharts()
{
    // The 1 keeps the division valid while ExpectedCharts is still 0. With 3 expected and a panel
    // 600 high, the charts start at 0, 200 and 400.
    const int count = std::max(ExpectedCharts, 1);
    const int height = ui_->Panel1->height() / count;
    for (size_t i = 0; i < charts_.size(); ++i) {
        charts_[i]->setGeometry(0, static_cast<int>(i) * height, ui_->Panel1->width(), height);
        charts_[i]->replot();
    }
}

bool TMultiProfileForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_->Panel1 && event->type() == QEvent::Resize)
        Panel1Resize();
    return QWidget::eventFilter(watched, event);
}
