#pragma once
// The navigation palette. Created at start-up and only shown and hidden.

#include <QWidget>

#include <memory>

namespace Ui {
class TFormNavigation;
}

class TFormNavigation : public QWidget {
    Q_OBJECT
public:
    explicit TFormNavigation(QWidget *parent = nullptr);
    ~TFormNavigation() override;

private:
    std::unique_ptr<Ui::TFormNavigation> ui_;
};

extern TFormNavigation *FormNavigation;
