#pragma once
// The resistivity histograms of the displayed sections. Created at start-up and only shown and hidden.

#include <QWidget>

#include <array>
#include <memory>

class BarChartView;

namespace Ui {
class TAEMHistogramForm;
}

class TAEMHistogramForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMHistogramForm(QWidget *parent = nullptr);
    ~TAEMHistogramForm() override;

    void HideAllCharts();

    // HistogramChart and Chart1 to Chart10: chart k belongs to the k-th displayed line.
    std::array<BarChartView *, 11> Charts{};

private:
    std::unique_ptr<Ui::TAEMHistogramForm> ui_;
};

extern TAEMHistogramForm *AEMHistogramForm;
