#pragma once
// The plan map of all lines. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TAEMPlanMapForm;
}

class TAEMPlanMapForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMPlanMapForm(QWidget *parent = nullptr);
    ~TAEMPlanMapForm() override;

private:
    std::unique_ptr<Ui::TAEMPlanMapForm> ui_;
};

extern TAEMPlanMapForm *AEMPlanMapForm;
