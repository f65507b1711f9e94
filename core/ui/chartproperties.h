#pragma once
// "Edit Chart": a small dialog over a chart's titles, axis ranges, log and inverted axes, label steps,
// number format and legend. It is filled and read without being shown.

#include "core/ui/charttools.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TChartEditor;
}

class TChartEditor : public QDialog {
    Q_OBJECT
public:
    explicit TChartEditor(QWidget *owner = nullptr);
    ~TChartEditor() override;

    void SetProperties(const ChartProperties &properties);
    // A range or step text that is no number keeps the value it was given.
    ChartProperties Properties() const;

private:
    std::unique_ptr<Ui::TChartEditor> ui_;
    ChartProperties given_;
};
