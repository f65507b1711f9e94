#pragma once
// The "Plan Map" page of the print set-up: the plan map file and the place of the printed map.
// Its controls are kept in the project settings by their hints.

#include "ui_planprintpage.h"

#include <QWidget>

class PlanPrintPage : public QWidget, public Ui::PlanPrintPage {
    Q_OBJECT
public:
    explicit PlanPrintPage(QWidget *parent = nullptr);
};
