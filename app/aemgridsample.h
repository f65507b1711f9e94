#pragma once
// Grid values sampled along the line under the cursor. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TAEMGridSampleForm;
}

class TAEMGridSampleForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMGridSampleForm(QWidget *parent = nullptr);
    ~TAEMGridSampleForm() override;

private:
    std::unique_ptr<Ui::TAEMGridSampleForm> ui_;
};

extern TAEMGridSampleForm *AEMGridSampleForm;
