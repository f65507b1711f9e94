#pragma once
// The decay review of the station under the cursor. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TAEMDecayForm;
}

class TAEMDecayForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMDecayForm(QWidget *parent = nullptr);
    ~TAEMDecayForm() override;

private:
    std::unique_ptr<Ui::TAEMDecayForm> ui_;
};

extern TAEMDecayForm *AEMDecayForm;
