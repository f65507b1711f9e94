#pragma once
// The grid tool's multi-profile window. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TMultiProfileForm;
}

class TMultiProfileForm : public QWidget {
    Q_OBJECT
public:
    explicit TMultiProfileForm(QWidget *parent = nullptr);
    ~TMultiProfileForm() override;

private:
    std::unique_ptr<Ui::TMultiProfileForm> ui_;
};

extern TMultiProfileForm *MultiProfileForm;
