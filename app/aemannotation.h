#pragma once
// The annotation editor. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TAEMAnnotForm;
}

class TAEMAnnotForm : public QWidget {
    Q_OBJECT
public:
    explicit TAEMAnnotForm(QWidget *parent = nullptr);
    ~TAEMAnnotForm() override;

private:
    std::unique_ptr<Ui::TAEMAnnotForm> ui_;
};

extern TAEMAnnotForm *AEMAnnotForm;
