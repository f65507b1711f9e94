#include "app/aemhistograms.h"

#include "grids/ui/barchartview.h"
#include "ui_aemhistograms.h"

TAEMHistogramForm *AEMHistogramForm = nullptr;

TAEMHistogramForm::TAEMHistogramForm(QWidget *parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TAEMHistogramForm>())
{
    ui_->setupUi(this);
    Charts = {ui_->HistogramChart, ui_->Chart1, ui_->Chart2, ui_->Chart3, ui_->Chart4, ui_->Chart5,
              ui_->Chart6,         ui_->Chart7, ui_->Chart8, ui_->Chart9, ui_->Chart10};
    for (BarChartView *chart : Charts)
        chart->Chart().title = "Histogram";
}

void TAEMHistogramForm::HideAllCharts()
{
    for (BarChartView *chart : Charts)
        chart->hide();
}

TAEMHistogramForm::~TAEMHistogramForm() = default;
