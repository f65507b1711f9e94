#pragma once
// The multi-profile review of the line under the cursor. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TAEMMultiProfileForm;
}

class TAEMMultiProfileForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMMultiProfileForm(QWidget *parent = nullptr);
    ~TAEMMultiProfileForm() override;

private:
    std::unique_ptr<Ui::TAEMMultiProfileForm> ui_;
};

extern TAEMMultiProfileForm *AEMMultiProfileForm;
