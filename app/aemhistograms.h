#pragma once
// The resistivity histograms of the displayed sections. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TAEMHistogramForm;
}

class TAEMHistogramForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMHistogramForm(QWidget *parent = nullptr);
    ~TAEMHistogramForm() override;

private:
    std::unique_ptr<Ui::TAEMHistogramForm> ui_;
};

extern TAEMHistogramForm *AEMHistogramForm;
